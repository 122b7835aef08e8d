#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/settings/options/options_cache.h"
#include "app/settings/pickers.h"
#include "install/options_file.h"
#include "launch/game_session.h"
#include "settings/config.h"

namespace velka {

// What the player changed in one frame of the options panel that needs work after all rows
// are drawn. Settings that only need a save are saved by their rows at once.
struct OptionsFrameChanges {
  bool launcher_font_picked = false;
  bool resource_pack_switched = false;
  GameOptionPairs option_edits;  // in the order the rows were drawn
  bool mods_switched = false;    // the shaders switch or any mod switch; several count once
  bool verify_pressed = false;
};

// The work after the rows, in the order it is done.
enum class EndOfFrameStep {
  reload_launcher_font,    // save, then rebuild the fonts
  rebuild_resource_packs,  // apply_resource_pack_switch
  write_option_edits,      // write_option_edits, "applied in the game" while a game exists
  update_mods,             // mods_switch_action decides how
  verify_files,            // a deep install job
};

std::vector<EndOfFrameStep> end_of_frame_steps(const OptionsFrameChanges& changes);

// The Zaz Av Idez switch changed (already in `config`): saves, rebuilds the resource-pack
// list and gives the status line's text. The install stamp is renewed only when the rebuild
// worked and the stamp was current before the switch, so a stale install is never marked
// as complete.
StatusText apply_resource_pack_switch(Config& config, UiLanguage language,
                                      const PickerFiles& files);

// Each edit in turn goes into the cache and is written to options.txt as one pair; the
// status line's error when a write failed (the first failure; the other edits are still
// written).
std::optional<StatusText> write_option_edits(OptionsCache& cache, const GameOptionPairs& edits,
                                             OptionsCache::Clock::time_point now);

// Which game process exists: none, one pre-started and still hidden, or one handed over
// to the player.
enum class GameProcessState { none, hidden, handed_over };

GameProcessState game_process_state(const GameSession& session);

// How a changed mod switch reaches the mods folder.
enum class ModsAction {
  install,                        // no game: reinstall the mods now
  stop_hidden_game_then_install,  // a pre-started game would keep the old mods loaded
  mark_for_next_start,            // the player's game keeps running: clear `installed` in
                                  // memory and say "applied, in the running game too"
};

ModsAction mods_switch_action(GameProcessState game);

}  // namespace velka
