// The options panel's rows over the game's own options.txt: each change becomes an option
// edit, written at the end of the frame in the order the rows were drawn.

#include <algorithm>
#include <array>
#include <span>

#include "app/settings/options/options_sections.h"
#include "ui/widgets.h"

namespace velka {
namespace {

// Slider and toggle rows look up their full description by key; particles and clouds rows have
// their own segmented choice and no key.
enum class GameRowKind { slider, toggle, particles, clouds };

// A row of the Video, Gameplay or Sound section; sliders and switches are found by their key
// in their own tables.
struct GameRow {
  GameRowKind kind;
  // Left empty for particles and clouds rows, which never read it.
  std::string_view key = {};
};

// Rows are drawn in table order, which is also the order their edits are written at the end of the
// frame.
constexpr std::array<GameRow, 18> video_rows = {{
    {GameRowKind::slider, "renderDistance"},
    {GameRowKind::slider, "simulationDistance"},
    {GameRowKind::slider, "maxFps"},
    {GameRowKind::toggle, "enableVsync"},
    {GameRowKind::slider, "guiScale"},
    {GameRowKind::slider, "fov"},
    {GameRowKind::slider, "gamma"},
    {GameRowKind::particles},
    {GameRowKind::clouds},
    {GameRowKind::slider, "biomeBlendRadius"},
    {GameRowKind::slider, "entityDistanceScaling"},
    {GameRowKind::slider, "mipmapLevels"},
    {GameRowKind::toggle, "entityShadows"},
    {GameRowKind::toggle, "vignette"},
    {GameRowKind::toggle, "bobView"},
    {GameRowKind::toggle, "hideLightningFlash"},
    {GameRowKind::slider, "screenEffectScale"},
    {GameRowKind::slider, "fovEffectScale"},
}};

constexpr std::array<GameRow, 7> gameplay_rows = {{
    {GameRowKind::toggle, "autoJump"},
    {GameRowKind::toggle, "toggleSprint"},
    {GameRowKind::toggle, "toggleCrouch"},
    {GameRowKind::toggle, "rawMouseInput"},
    {GameRowKind::toggle, "showSubtitles"},
    {GameRowKind::slider, "mouseSensitivity"},
    {GameRowKind::slider, "chatOpacity"},
}};

constexpr std::array<GameRow, 2> sound_rows = {{
    {GameRowKind::slider, "soundCategory_master"},
    {GameRowKind::slider, "soundCategory_music"},
}};

// The find result is used without a check, so every slider or toggle key in the row tables must
// exist in the matching table.
template <typename Row>
const Row& row_by_key(std::span<const Row> rows, std::string_view key) {
  return *std::ranges::find(rows, key, &Row::key);
}

// The value last read from options.txt or put by the panel; none when the key is absent.
std::optional<std::string_view> stored(const OptionsPanelFrame& frame, std::string_view key) {
  return frame.app.options_cache.value(key);
}

// Edits only queue up in draw order; they are written after all rows are drawn.
void add_edit(OptionsPanelFrame& frame, std::string_view key, std::string value) {
  frame.changes.option_edits.emplace_back(std::string(key), std::move(value));
}

void slider_row(OptionsPanelFrame& frame, const OptionSlider& row) {
  // The stored text is converted to slider units, e.g. a stored gamma of 0.5 shows 50.
  const int shown = slider_shown_value(row, stored(frame, row.key));
  const std::string label =
      tr_args(frame.language(), row.label, {slider_label_value(row, shown, frame.language())});
  // An edit is queued only when option_slider returns a value, converted back to the file's form,
  // e.g. 50 on a percent slider is written as 0.50.
  if (const auto chosen =
          option_slider(frame, row.key, label, shown, {row.min, row.max, row.step})) {
    add_edit(frame, row.key, slider_written_value(row, *chosen));
  }
}

void switch_row(OptionsPanelFrame& frame, const OptionSwitch& row) {
  // The switch's state is held in options_widgets under its key, with the state read from the file
  // passed along; toggle_row changes it through the reference.
  bool& on = frame.app.options_widgets.switch_value(row.key,
                                                    switch_shown_on(row, stored(frame, row.key)));
  // When toggle_row reports a change, the new state is queued as the text true or false.
  if (ui::toggle_row(frame.ctx, tr(frame.language(), row.label), on)) {
    add_edit(frame, row.key, std::string(switch_written_value(on)));
  }
}

// A label over three segments; the index to store when the player picked another one.
std::optional<int> segments_row(OptionsPanelFrame& frame, MessageId label, std::string_view key,
                                int shown, const std::array<MessageId, 3>& segments) {
  const UiLanguage language = frame.language();
  label_row(frame.ctx, tr(language, label));
  // The segment index is held in options_widgets under the key, like the switches, with the stored
  // index passed along.
  int& index = frame.app.options_widgets.segment_value(key, shown);
  const std::array<std::string_view, 3> texts = {tr(language, segments[0]),
                                                 tr(language, segments[1]),
                                                 tr(language, segments[2])};
  // No new pick gives no index, so the caller queues no edit.
  if (!ui::segmented_choice(frame.ctx, texts, index, segments_width)) return std::nullopt;
  return index;
}

void draw_rows(OptionsPanelFrame& frame, std::span<const GameRow> rows) {
  for (const GameRow& row : rows) {
    switch (row.kind) {
      case GameRowKind::slider:
        slider_row(frame, row_by_key(option_sliders(), row.key));
        break;
      case GameRowKind::toggle:
        switch_row(frame, row_by_key(option_switches(), row.key));
        break;
      case GameRowKind::particles:
        // Particles are stored as a number from 0 to 2, in the order all, decreased, minimal.
        if (const auto index = segments_row(
                frame, MessageId::particles, particles_key,
                particles_index(stored(frame, particles_key)),
                {MessageId::particles_all, MessageId::particles_decreased,
                 MessageId::particles_minimal})) {
          add_edit(frame, particles_key, particles_written_value(*index));
        }
        break;
      case GameRowKind::clouds:
        // Clouds use the indices 0, 1 and 2 for off, fast and fancy, written as quoted strings.
        if (const auto index = segments_row(
                frame, MessageId::clouds, clouds_key, clouds_index(stored(frame, clouds_key)),
                {MessageId::clouds_off, MessageId::clouds_fast, MessageId::clouds_fancy})) {
          add_edit(frame, clouds_key, clouds_written_value(*index));
        }
        break;
    }
  }
}

// Shared by the Gameplay and Sound sections: a gap, the heading, then the rows.
void section(OptionsPanelFrame& frame, MessageId heading, std::span<const GameRow> rows) {
  ui::add_space(section_gap);
  section_heading(frame.ctx, tr(frame.language(), heading));
  draw_rows(frame, rows);
}

}  // namespace

// Unlike section(), puts the live-options hint between the heading and the rows.
void draw_video_section(OptionsPanelFrame& frame) {
  ui::add_space(section_gap);
  section_heading(frame.ctx, tr(frame.language(), MessageId::video_section));
  hint_row(frame.ctx, tr(frame.language(), MessageId::live_options_hint));
  draw_rows(frame, video_rows);
}

void draw_gameplay_section(OptionsPanelFrame& frame) {
  section(frame, MessageId::gameplay_section, gameplay_rows);
}

void draw_sound_section(OptionsPanelFrame& frame) {
  section(frame, MessageId::sound_section, sound_rows);
}

}  // namespace velka
