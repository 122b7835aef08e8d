/*
 * Drives the window through a fixed timetable of frames and saves pictures of it along the way.
 * build_timetable joins the one-off steps with four language loops and stable-sorts them by frame,
 * and screenshot_timetable builds that list once. Each frame, run_screenshot_script first saves
 * the pictures the window delivered, naming each from the front of a queue. It then applies the
 * steps for the current count and increments it. A picture step only queues its name and asks for
 * a screenshot, so names are matched to deliveries in request order.
 */
#include "app/screenshots/screenshot_script.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <system_error>

#include "app/launcher_app.h"
#include "platform/file_replace.h"
#include "settings/message_catalog.h"
#include "ui/fonts.h"
#include "util/png.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using enum ScriptAction;

// The texts the script puts into the log tracker and the import section.
constexpr std::string_view log_query_text = "lag|kick|error";
// Fixed texts that the steps below put into the import section's question and into its success and
// failure lines.
constexpr std::string_view replace_question_source = "Modrinth (Fabric 26.2)";
constexpr std::string_view imported_source = "Minecraft Launcher";
constexpr std::string_view import_failure = "the folder could not be read (access denied)";

// Small builders, so the timetable reads one call per step; fields a builder leaves out keep
// ScriptStep's defaults.
ScriptStep at(std::uint32_t n, ScriptAction action) {
  return {.n = n, .action = action};
}

ScriptStep picture(std::uint32_t n, std::string name) {
  return {.n = n, .action = take_picture, .picture = std::move(name)};
}

ScriptStep language(std::uint32_t n, UiLanguage language) {
  return {.n = n, .action = set_language, .language = language};
}

ScriptStep zoom(std::uint32_t n, float ui_scale) {
  return {.n = n, .action = set_ui_scale, .ui_scale = ui_scale};
}

// The steps that happen once, in frame order.
std::vector<ScriptStep> single_steps() {
  // One line per frame.
  // clang-format off
  return {
      at(9, write_state), picture(9, "home"),
      at(11, open_settings),
      picture(59, "options"),
      at(61, close_settings), at(61, open_perf_check),
      picture(259, "perf"),
      at(261, close_perf_check), at(261, open_log_tracker), at(261, set_log_query),
      picture(299, "logs"),
      at(301, close_log_tracker), at(301, show_loading),
      picture(339, "loading"),
      at(341, end_loading), at(341, show_import_section), at(341, open_settings),
      at(341, scroll_to_import),
      picture(379, "import"),
      at(381, ask_to_replace), at(381, scroll_to_import),
      picture(409, "import_confirm"),
      at(411, drop_replace_question), at(411, report_imported), at(411, scroll_to_import),
      picture(439, "import_done"),
      at(441, report_import_failed), at(441, scroll_to_import),
      picture(469, "import_failed"),
      at(471, clear_import_message), at(471, close_settings),
      // 499 to 948: the home screen and the import section in every language.
      language(999, UiLanguage::en_us), zoom(999, 0.8f),
      picture(1019, "home_scale80"),
      at(1021, open_settings), at(1021, scroll_to_import),
      picture(1049, "import_scale80"),
      at(1051, close_settings), zoom(1051, 1.4f),
      picture(1071, "home_scale140"),
      at(1073, open_settings), at(1073, scroll_to_import),
      picture(1101, "import_scale140"),
      at(1103, close_settings), zoom(1103, 1.0f),
      at(1119, open_perf_check),
      // 1319 to 1498: the performance check in every language.
      at(1499, close_perf_check), at(1499, open_settings), at(1499, scroll_settings_top),
      // 1529 to 1708: the SETTINGS screen in every language.
      at(1709, close_settings), at(1709, close_perf_check), at(1709, open_log_tracker),
      // 1739 to 1918: the log tracker in every language.
      at(1919, close_log_tracker), language(1919, UiLanguage::en_us),
      zoom(1921, 1.4f), at(1921, open_settings), at(1921, scroll_settings_top),
      picture(1949, "options_scale140"),
      language(1951, UiLanguage::de_de),
      picture(1969, "options_de_de_scale140"),
      language(1971, UiLanguage::uk_ua),
      picture(1989, "options_uk_ua_scale140"),
      at(1991, close_settings), zoom(1991, 1.0f), language(1991, UiLanguage::en_us),
      at(2001, close_window),
  };
  // clang-format on
}

// One language's stretch of a language loop, from its first frame n.
using LanguageBlock = std::function<std::vector<ScriptStep>(std::uint32_t n, UiLanguage)>;

// The nine languages in catalog order, `stride` frames apart from frame `first`.
void add_language_loop(std::vector<ScriptStep>& steps, std::uint32_t first, std::uint32_t stride,
                       const LanguageBlock& block) {
  // The language at index i starts at first + i * stride; for example, 1319 with stride 20 gives
  // 1319, 1339, 1359 and so on.
  std::uint32_t n = first;
  for (const UiLanguage each : all_ui_languages) {
    // Each block's steps are moved onto the end; build_timetable's sort fixes the order
    // afterwards.
    std::ranges::move(block(n, each), std::back_inserter(steps));
    n += stride;
  }
}

std::string with_code(std::string_view prefix, UiLanguage language) {
  return std::string(prefix).append(language_code(language));
}

// Fifty frames per language: switch at n, picture the home screen at n+15, open settings and
// scroll at n+17, picture the import section at n+45 and close at n+47.
std::vector<ScriptStep> home_and_import_block(std::uint32_t n, UiLanguage each) {
  return {language(n, each),
          at(n, close_settings),
          picture(n + 15, with_code("home_", each)),
          at(n + 17, open_settings),
          at(n + 17, scroll_to_import),
          picture(n + 45, with_code("import_", each)),
          at(n + 47, close_settings)};
}

// The lambda keeps the string_view; every caller passes a literal, so the text outlives it.
LanguageBlock language_then_picture(std::string_view prefix) {
  // Fifteen frames separate the switch from the picture; for example, 1319 sets the first language
  // and 1334 photographs it.
  return [prefix](std::uint32_t n, UiLanguage each) {
    return std::vector<ScriptStep>{language(n, each), picture(n + 15, with_code(prefix, each))};
  };
}

std::vector<ScriptStep> build_timetable() {
  std::vector<ScriptStep> steps = single_steps();
  add_language_loop(steps, 499, 50, home_and_import_block);
  add_language_loop(steps, 1319, 20, language_then_picture("perf_"));
  add_language_loop(steps, 1529, 20, language_then_picture("options_"));
  add_language_loop(steps, 1739, 20, language_then_picture("logs_"));
  // The sort is stable and by frame only, so steps of one frame keep their listed order; for
  // example, at 341 end_loading still runs before open_settings and scroll_to_import.
  std::ranges::stable_sort(steps, std::less<>(), &ScriptStep::n);
  return steps;
}

// Fixed format with no precision gives the shortest text that reads back as the same float, so
// 0.25 gives "0.25" and 40 gives "40".
std::string shortest_decimal(float value) {
  char text[64];
  const auto written =
      std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed);
  return std::string(text, written.ptr);
}

// The picture arrives a frame or two later, with a frame's input; the name waits for it.
void queue_screenshot(ScreenshotScriptState& script, ui::UiContext& ctx, std::string name) {
  // The name is queued before the request, so it is already waiting when the picture arrives on a
  // later frame.
  script.screenshot_names.push_back(std::move(name));
  ctx.send(ui::ViewportCommand::screenshot);
}

// The pixels go out as the window delivers them, premultiplied; a picture that cannot be
// written is lost and the script goes on.
void save_delivered_pictures(ScreenshotScriptState& script, ui::UiContext& ctx,
                             const fs::path& folder) {
  // Drains every picture delivered so far; a picture with no waiting name is not written.
  while (std::optional<RgbaImage> delivered = ctx.take_screenshot()) {
    const std::optional<std::string> name = name_for_delivered_picture(script.screenshot_names);
    // A failed write is discarded, but its name has already left the queue, so later pictures
    // still get their own names.
    if (name) (void)write_png(*delivered, folder / (*name + ".png"));
  }
}

// Rebuilds the fonts with the new language's is_cyrillic answer and the message characters.
void show_language(LauncherApp& app, ui::UiContext& ctx, UiLanguage language) {
  app.shared.set_language(language);
  ui::setup_fonts(ctx, app.shared.config.launcher_font, is_cyrillic(language),
                  message_characters());
}

// Fills the message's single slot with `slot` in the current language; `is_error` marks it as the
// error line.
ImportSectionState::Message import_line(UiLanguage language, MessageId id, std::string_view slot,
                                        bool is_error) {
  return {.text = tr_args(language, id, {slot}), .is_error = is_error};
}

// Every action changes only in-memory state or sends a window command, except write_state, which
// writes into the folder.
void apply(const ScriptStep& step, LauncherApp& app, ui::UiContext& ctx, const fs::path& folder) {
  ImportSectionState& import = app.import_section;
  switch (step.action) {
    case write_state:
      (void)platform::replace_file_contents(
          folder / "state.txt",
          script_state_line(app.home_animation.launch_hover, ctx.pointer_position()));
      break;
    case take_picture:
      queue_screenshot(app.screenshot_script, ctx, step.picture);
      break;
    case open_settings:
      app.screens.open_settings();
      break;
    case close_settings:
      app.screens.close_settings();
      break;
    case open_perf_check:
      app.screens.open_performance_check();
      break;
    case close_perf_check:
      app.screens.close_performance_check();
      break;
    case open_log_tracker:
      velka::open_log_tracker(app.log_tracker, app.env.layout.logs_dir());
      break;
    case set_log_query:
      app.log_tracker.log_query = log_query_text;
      break;
    case close_log_tracker:
      velka::close_log_tracker(app.log_tracker);
      break;
    case show_loading:
    // Both actions share one call, whose flag says whether to show or end the LOADING screen.
    case end_loading:
      app.launch.show_loading_for_screenshot(step.action == show_loading);
      break;
    case show_import_section:
      // Only the in-memory flag changes here; no save_settings call follows.
      app.shared.config.mod_ias = true;
      break;
    case scroll_to_import:
      app.screens.request_scroll_to_import();
      break;
    case scroll_settings_top:
      app.screens.request_settings_top();
      break;
    case ask_to_replace:
      import.pending_import = std::string(replace_question_source);
      break;
    case drop_replace_question:
      import.pending_import.reset();
      break;
    case report_imported:
      import.import_message =
          import_line(app.shared.language(), MessageId::import_done, imported_source, false);
      break;
    case report_import_failed:
      import.import_message =
          import_line(app.shared.language(), MessageId::import_failed, import_failure, true);
      break;
    case clear_import_message:
      import.import_message.reset();
      break;
    case set_language:
      show_language(app, ctx, step.language);
      break;
    case set_ui_scale:
      // The timetable waits 20 frames after each zoom change before the next picture, for example
      // 999 to 1019.
      app.shared.config.ui_scale = step.ui_scale;
      break;
    case close_window:
      // The timetable's last step, at frame 2001.
      ctx.send(ui::ViewportCommand::close);
      break;
  }
}

}  // namespace

std::span<const ScriptStep> screenshot_timetable() {
  // Built on first use and reused afterwards; it is kept sorted by frame for the binary search in
  // script_steps_at.
  static const std::vector<ScriptStep> timetable = build_timetable();
  return timetable;
}

std::span<const ScriptStep> script_steps_at(std::uint32_t n) {
  const std::span<const ScriptStep> all = screenshot_timetable();
  // Binary search over the sorted timetable; a frame with no steps, such as 10, gives an empty
  // span.
  const auto [first, last] = std::ranges::equal_range(all, n, std::less<>(), &ScriptStep::n);
  return {first, last};
}

std::vector<std::string> screenshot_picture_names() {
  // Kept in timetable order, which is the order in which the pictures are requested.
  std::vector<std::string> names;
  for (const ScriptStep& step : screenshot_timetable()) {
    if (step.action == take_picture) names.push_back(step.picture);
  }
  return names;
}

std::string script_state_line(float launch_hover, std::optional<ImVec2> pointer) {
  std::string line = "launch_hover=" + shortest_decimal(launch_hover) + " pointer=";
  if (pointer) {
    line += "Some([" + shortest_decimal(pointer->x) + ", " + shortest_decimal(pointer->y) + "])";
  } else {
    line += "None";
  }
  return line + "\n";
}

std::optional<std::string> name_for_delivered_picture(std::deque<std::string>& names) {
  // An empty queue gives nothing; otherwise the front name is moved out before it is popped.
  if (names.empty()) return std::nullopt;
  std::string oldest = std::move(names.front());
  names.pop_front();
  return oldest;
}

void run_screenshot_script(LauncherApp& app, ui::UiContext& ctx) {
  const std::optional<fs::path> folder = app.env.screenshot_folder();
  // Without a folder the script neither repaints, writes nor counts frames.
  if (!folder) return;
  // Asked each frame, so frames keep coming and the count keeps advancing without input.
  ctx.request_repaint();
  std::error_code ignored;
  // Creation errors are ignored; a folder that is still missing only makes the writes fail.
  fs::create_directories(*folder, ignored);
  // Saving comes first, so pictures delivered by now take their names before this frame's steps
  // queue new ones.
  save_delivered_pictures(app.screenshot_script, ctx, *folder);
  // `script_step` counts only the frames that ran the script, starting at zero on the first frame
  // with a folder.
  for (const ScriptStep& step : script_steps_at(app.screenshot_script.script_step)) {
    apply(step, app, ctx, *folder);
  }
  // Incremented after the steps, so the steps of frame n run exactly once.
  ++app.screenshot_script.script_step;
}

}  // namespace velka
