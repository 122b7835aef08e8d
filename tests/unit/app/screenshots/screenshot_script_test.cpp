#include "app/screenshots/screenshot_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../../ui/widgets_test_support.h"
#include "app/launcher_app.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "settings/message_catalog.h"
#include "ui/fonts.h"
#include "util/png.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

// Every picture of the run with the frame that asks for it, written out by hand.
const std::vector<std::pair<std::uint32_t, std::string>> expected_pictures = {
    {9, "home"},
    {59, "options"},
    {259, "perf"},
    {299, "logs"},
    {339, "loading"},
    {379, "import"},
    {409, "import_confirm"},
    {439, "import_done"},
    {469, "import_failed"},
    {514, "home_en_us"},
    {544, "import_en_us"},
    {564, "home_en_gb"},
    {594, "import_en_gb"},
    {614, "home_de_de"},
    {644, "import_de_de"},
    {664, "home_nl_nl"},
    {694, "import_nl_nl"},
    {714, "home_fr_fr"},
    {744, "import_fr_fr"},
    {764, "home_es_es"},
    {794, "import_es_es"},
    {814, "home_pt_pt"},
    {844, "import_pt_pt"},
    {864, "home_ru_ru"},
    {894, "import_ru_ru"},
    {914, "home_uk_ua"},
    {944, "import_uk_ua"},
    {1019, "home_scale80"},
    {1049, "import_scale80"},
    {1071, "home_scale140"},
    {1101, "import_scale140"},
    {1334, "perf_en_us"},
    {1354, "perf_en_gb"},
    {1374, "perf_de_de"},
    {1394, "perf_nl_nl"},
    {1414, "perf_fr_fr"},
    {1434, "perf_es_es"},
    {1454, "perf_pt_pt"},
    {1474, "perf_ru_ru"},
    {1494, "perf_uk_ua"},
    {1544, "options_en_us"},
    {1564, "options_en_gb"},
    {1584, "options_de_de"},
    {1604, "options_nl_nl"},
    {1624, "options_fr_fr"},
    {1644, "options_es_es"},
    {1664, "options_pt_pt"},
    {1684, "options_ru_ru"},
    {1704, "options_uk_ua"},
    {1754, "logs_en_us"},
    {1774, "logs_en_gb"},
    {1794, "logs_de_de"},
    {1814, "logs_nl_nl"},
    {1834, "logs_fr_fr"},
    {1854, "logs_es_es"},
    {1874, "logs_pt_pt"},
    {1894, "logs_ru_ru"},
    {1914, "logs_uk_ua"},
    {1949, "options_scale140"},
    {1969, "options_de_de_scale140"},
    {1989, "options_uk_ua_scale140"},
};

std::vector<ScriptAction> actions_at(std::uint32_t n) {
  std::vector<ScriptAction> actions;
  for (const ScriptStep& step : script_steps_at(n)) actions.push_back(step.action);
  return actions;
}

TEST(ScreenshotTimetable, AsksForEveryPictureOnItsFrame) {
  std::vector<std::pair<std::uint32_t, std::string>> asked;
  for (const ScriptStep& step : screenshot_timetable()) {
    if (step.action == ScriptAction::take_picture) asked.emplace_back(step.n, step.picture);
  }
  EXPECT_EQ(asked, expected_pictures);

  const std::vector<std::string> names = screenshot_picture_names();
  EXPECT_EQ(names.size(), 61u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
      << "no picture overwrites another";
}

TEST(ScreenshotTimetable, IsInFrameOrderAndEndsByClosingTheWindow) {
  const auto timetable = screenshot_timetable();
  ASSERT_FALSE(timetable.empty());
  for (std::size_t i = 1; i < timetable.size(); ++i) {
    EXPECT_LE(timetable[i - 1].n, timetable[i].n) << i;
  }
  EXPECT_EQ(timetable.back().n, 2001u);
  EXPECT_EQ(timetable.back().action, ScriptAction::close_window);
  EXPECT_EQ(actions_at(2001), std::vector{ScriptAction::close_window});
}

TEST(ScreenshotTimetable, StepsOfOneFrameRunInTheirOrder) {
  using enum ScriptAction;
  const std::map<std::uint32_t, std::vector<ScriptAction>> cases = {
      {0, {}},
      {8, {}},
      {9, {write_state, take_picture}},
      {11, {open_settings}},
      {61, {close_settings, open_perf_check}},
      {261, {close_perf_check, open_log_tracker, set_log_query}},
      {301, {close_log_tracker, show_loading}},
      {341, {end_loading, show_import_section, open_settings, scroll_to_import}},
      {381, {ask_to_replace, scroll_to_import}},
      {411, {drop_replace_question, report_imported, scroll_to_import}},
      {441, {report_import_failed, scroll_to_import}},
      {471, {clear_import_message, close_settings}},
      {499, {set_language, close_settings}},
      {516, {open_settings, scroll_to_import}},
      {546, {close_settings}},
      {949, {}},
      {999, {set_language, set_ui_scale}},
      {1119, {open_perf_check}},
      {1319, {set_language}},
      {1499, {close_perf_check, open_settings, scroll_settings_top}},
      {1709, {close_settings, close_perf_check, open_log_tracker}},
      {1919, {close_log_tracker, set_language}},
      {1921, {set_ui_scale, open_settings, scroll_settings_top}},
      {1991, {close_settings, set_ui_scale, set_language}},
      {2002, {}},
  };
  for (const auto& [n, actions] : cases) EXPECT_EQ(actions_at(n), actions) << "n = " << n;
}

TEST(ScreenshotTimetable, LanguagesAndZoomsOnTheirFrames) {
  std::vector<std::pair<std::uint32_t, UiLanguage>> languages;
  std::vector<std::pair<std::uint32_t, float>> zooms;
  for (const ScriptStep& step : screenshot_timetable()) {
    if (step.action == ScriptAction::set_language) languages.emplace_back(step.n, step.language);
    if (step.action == ScriptAction::set_ui_scale) zooms.emplace_back(step.n, step.ui_scale);
  }
  std::vector<std::pair<std::uint32_t, UiLanguage>> expected;
  for (std::uint32_t k = 0; k < 9; ++k) expected.emplace_back(499 + 50 * k, all_ui_languages[k]);
  expected.emplace_back(999, UiLanguage::en_us);
  for (const std::uint32_t first : {1319u, 1529u, 1739u}) {
    for (std::uint32_t k = 0; k < 9; ++k)
      expected.emplace_back(first + 20 * k, all_ui_languages[k]);
  }
  expected.emplace_back(1919, UiLanguage::en_us);
  expected.emplace_back(1951, UiLanguage::de_de);
  expected.emplace_back(1971, UiLanguage::uk_ua);
  expected.emplace_back(1991, UiLanguage::en_us);
  EXPECT_EQ(languages, expected);

  const std::vector<std::pair<std::uint32_t, float>> expected_zooms = {
      {999, 0.8f}, {1051, 1.4f}, {1103, 1.0f}, {1921, 1.4f}, {1991, 1.0f}};
  EXPECT_EQ(zooms, expected_zooms);
}

TEST(ScriptStateLine, ShortestDecimalsAndTheOptionalPointer) {
  const std::vector<std::tuple<float, std::optional<ImVec2>, std::string>> cases = {
      {0.0f, std::nullopt, "launch_hover=0 pointer=None\n"},
      {1.0f, ImVec2(12.5f, 40.0f), "launch_hover=1 pointer=Some([12.5, 40])\n"},
      {0.1f, ImVec2(0.0f, 0.0f), "launch_hover=0.1 pointer=Some([0, 0])\n"},
      {0.35714287f, ImVec2(1919.0f, 1079.0f),
       "launch_hover=0.35714287 pointer=Some([1919, 1079])\n"},
      {0.0001f, ImVec2(-3.25f, 685.7143f), "launch_hover=0.0001 pointer=Some([-3.25, 685.7143])\n"},
  };
  for (const auto& [hover, pointer, line] : cases) {
    EXPECT_EQ(script_state_line(hover, pointer), line);
  }
}

TEST(ScreenshotNames, PicturesTakeTheOldestNameAndOneTooManyIsDropped) {
  std::deque<std::string> names = {"home", "options"};
  EXPECT_EQ(name_for_delivered_picture(names), "home");
  names.push_back("perf");
  EXPECT_EQ(name_for_delivered_picture(names), "options");
  EXPECT_EQ(name_for_delivered_picture(names), "perf");
  EXPECT_EQ(name_for_delivered_picture(names), std::nullopt);
  EXPECT_TRUE(names.empty());
}

// The fonts the script hands the window for the default launcher font.
ui::FontDefinitions launcher_fonts(bool cyrillic) {
  ui::FontDefinitions definitions = ui::launcher_font_definitions("rajdhani", cyrillic);
  definitions.title_characters = message_characters();
  return definitions;
}

// A window without a window: a picture asked for arrives with the next frame, as the runner
// delivers it, and the test can slip in one nobody asked for.
class PhotographedContext : public ui::test::FakeUiContext {
 public:
  void send(ui::ViewportCommand command) override {
    if (command == ui::ViewportCommand::screenshot) ++pictures_asked_;
    if (command == ui::ViewportCommand::close) ++closes;
  }
  void request_repaint() override { ++repaints; }
  std::optional<RgbaImage> take_screenshot() override {
    if (delivering_ == 0) return std::nullopt;
    --delivering_;
    return picture;
  }
  std::optional<ImVec2> pointer_position() const override { return ImVec2(100.5f, 20.0f); }

  // Between two frames: what the last frame asked for becomes deliverable.
  void next_frame() {
    delivering_ += pictures_asked_;
    pictures_asked_ = 0;
  }
  void deliver_unasked_picture() { ++delivering_; }

  RgbaImage picture{.width = 2, .height = 1, .pixels = {10, 20, 30, 255, 40, 50, 60, 255}};
  int closes = 0;
  int repaints = 0;

 private:
  int pictures_asked_ = 0;
  int delivering_ = 0;
};

class ScreenshotScriptRun : public ::testing::Test {
 protected:
  LauncherApp& make_app(std::optional<std::string> uishot) {
    app_.emplace(Environment{.layout = DataLayout(folder_.path() / "data"),
                             .variables = [uishot](const char* name) -> std::optional<std::string> {
                               if (std::string_view(name) == "VKCLIENT_UISHOT") return uishot;
                               return std::nullopt;
                             },
                             .agent = net::HttpAgent(),
                             .clock = Clock{},
                             .endpoints = {},
                             .seal_key_folder = folder_.path() / "seal",
                             .install_sources = std::nullopt});
    app_->shared.settings_file = folder_.path() / "data" / "vkclient.json";
    return *app_;
  }

  // Runs the script's frames until its step count is `n`.
  void run_until(std::uint32_t n) {
    while (app_->screenshot_script.script_step < n) {
      run_screenshot_script(*app_, ctx_);
      ctx_.next_frame();
    }
  }

  fs::path output() const { return folder_.path() / "shots" / "nested"; }

  test::TempDir folder_;
  std::optional<LauncherApp> app_;
  PhotographedContext ctx_;
};

TEST_F(ScreenshotScriptRun, WalksTheScreensAndSavesEveryPictureUnderItsName) {
  LauncherApp& app = make_app(output().string());
  ctx_.deliver_unasked_picture();  // taken before anyone asked: dropped
  run_until(10);
  EXPECT_EQ(read_whole_file(output() / "state.txt"), "launch_hover=0 pointer=Some([100.5, 20])\n");

  run_until(12);
  EXPECT_TRUE(app.screens.settings_open());
  run_until(262);
  EXPECT_TRUE(app.log_tracker.logs_open);
  EXPECT_FALSE(app.screens.perf_open());
  EXPECT_EQ(app.log_tracker.log_query, "lag|kick|error");
  run_until(302);
  EXPECT_TRUE(app.launch.loading()) << "the LOADING screen shows";
  run_until(342);
  EXPECT_FALSE(app.launch.loading());
  EXPECT_TRUE(app.shared.config.mod_ias);
  EXPECT_TRUE(app.screens.take_scroll_to_import());
  run_until(382);
  EXPECT_EQ(app.import_section.pending_import, "Modrinth (Fabric 26.2)");
  run_until(412);
  EXPECT_EQ(app.import_section.pending_import, std::nullopt);
  ASSERT_TRUE(app.import_section.import_message.has_value());
  EXPECT_EQ(app.import_section.import_message->text,
            "Imported the accounts from Minecraft Launcher.");
  EXPECT_FALSE(app.import_section.import_message->is_error);
  run_until(442);
  EXPECT_EQ(app.import_section.import_message->text,
            "Import failed: the folder could not be read (access denied)");
  EXPECT_TRUE(app.import_section.import_message->is_error);
  run_until(850);
  EXPECT_EQ(app.shared.language(), UiLanguage::ru_ru);
  ASSERT_FALSE(ctx_.fonts_set.empty());
  EXPECT_EQ(ctx_.fonts_set.back(), launcher_fonts(true));
  run_until(1000);
  EXPECT_EQ(app.shared.config.ui_scale, 0.8f);
  EXPECT_EQ(ctx_.fonts_set.back(), launcher_fonts(false));
  run_until(1972);
  EXPECT_EQ(app.shared.language(), UiLanguage::uk_ua);
  EXPECT_EQ(app.shared.config.ui_scale, 1.4f);

  run_until(2001);
  EXPECT_EQ(ctx_.closes, 0);
  run_until(2002);
  EXPECT_EQ(ctx_.closes, 1) << "Close on the last step only";
  EXPECT_EQ(ctx_.repaints, 2002) << "every frame asks for the next";
  EXPECT_EQ(app.shared.language(), UiLanguage::en_us);
  EXPECT_EQ(app.shared.config.ui_scale, 1.0f);
  EXPECT_FALSE(app.screens.settings_open());

  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(output())) {
    files.insert(entry.path().filename().string());
  }
  std::set<std::string> expected = {"state.txt"};
  for (const auto& [n, name] : expected_pictures) expected.insert(name + ".png");
  EXPECT_EQ(files, expected);
  const auto saved = read_whole_file(output() / "import_uk_ua.png");
  ASSERT_TRUE(saved.has_value());
  const auto decoded =
      decode_rgba(std::span(reinterpret_cast<const unsigned char*>(saved->data()), saved->size()));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, 2u);
  EXPECT_EQ(decoded->pixels, ctx_.picture.pixels);

  EXPECT_FALSE(fs::exists(folder_.path() / "data" / "vkclient.json"))
      << "nothing the script changes is saved";
}

TEST_F(ScreenshotScriptRun, AFolderThatCannotBeMadeLeavesNoFilesAndTheScriptGoesOn) {
  std::ofstream(folder_.path() / "shots") << "a file where the folder would be";
  make_app(output().string());
  run_until(2002);
  EXPECT_EQ(ctx_.closes, 1);
  EXPECT_FALSE(fs::exists(output()));
}

TEST_F(ScreenshotScriptRun, WithoutTheVariableNothingRuns) {
  for (const std::optional<std::string>& unset :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    LauncherApp& app = make_app(unset);
    for (int frame = 0; frame < 20; ++frame) run_screenshot_script(app, ctx_);
    EXPECT_EQ(app.screenshot_script.script_step, 0u);
    EXPECT_EQ(ctx_.repaints, 0);
    EXPECT_FALSE(fs::exists(folder_.path() / "state.txt"));
  }
}

}  // namespace
}  // namespace velka
