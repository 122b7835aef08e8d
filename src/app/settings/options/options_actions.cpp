/*
 * Decides and does the work the options panel leaves for the end of a frame. This covers which
 * steps run and in what order, the resource-pack rebuild with its install stamp, the writing of
 * edited game options, and how a mods change meets an existing game. The panel passes its frame
 * changes to end_of_frame_steps and dispatches each step it gets back to these helpers.
 */
#include "app/settings/options/options_actions.h"

#include "install/install_check.h"
#include "install/resource_pack.h"

namespace velka {

std::vector<EndOfFrameStep> end_of_frame_steps(const OptionsFrameChanges& changes) {
  std::vector<EndOfFrameStep> steps;
  // The push order fixes the step order: font first, verifying last, whatever order the rows were
  // changed in.
  if (changes.launcher_font_picked) steps.push_back(EndOfFrameStep::reload_launcher_font);
  if (changes.resource_pack_switched) steps.push_back(EndOfFrameStep::rebuild_resource_packs);
  if (!changes.option_edits.empty()) steps.push_back(EndOfFrameStep::write_option_edits);
  if (changes.mods_switched) steps.push_back(EndOfFrameStep::update_mods);
  if (changes.verify_pressed) steps.push_back(EndOfFrameStep::verify_files);
  return steps;
}

StatusText apply_resource_pack_switch(Config& config, UiLanguage language,
                                      const PickerFiles& files) {
  // The caller has already flipped the switch in config, so flipping it back gives the settings
  // the install stamp was made from.
  Config before = config;
  before.low_on_fire = !config.low_on_fire;
  const bool stamp_was_current = config.installed == install_stamp(before);
  // Saved first, so the switch is kept even when the rebuild fails.
  save_picked_settings(config, files);
  const Status rebuilt =
      apply_resource_packs(files.options_txt, config.low_on_fire, config.game_font);
  if (rebuilt && stamp_was_current) {
    config.installed = install_stamp(config);
    // The second save only stores the renewed stamp.
    save_picked_settings(config, files);
  }
  return resource_pack_status(language, rebuilt);
}

std::optional<StatusText> write_option_edits(OptionsCache& cache, const GameOptionPairs& edits,
                                             OptionsCache::Clock::time_point now) {
  std::optional<StatusText> failure;
  for (const auto& [key, value] : edits) {
    cache.put(key, value, now);
    const Status written = set_game_options(cache.file(), {{key, value}});
    // Only the first failure is reported; later edits are still cached and written.
    if (!written && !failure) failure = options_write_failure(written.error());
  }
  return failure;
}

GameProcessState game_process_state(const GameSession& session) {
  if (!session.game) return GameProcessState::none;
  return session.handed_off ? GameProcessState::handed_over : GameProcessState::hidden;
}

ModsAction mods_switch_action(GameProcessState game) {
  switch (game) {
    case GameProcessState::hidden:
      return ModsAction::stop_hidden_game_then_install;
    case GameProcessState::handed_over:
      return ModsAction::mark_for_next_start;
    case GameProcessState::none:
      break;
  }
  return ModsAction::install;
}

}  // namespace velka
