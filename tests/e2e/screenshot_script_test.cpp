#include "app/screenshots/screenshot_script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "harness/gui_fixture.h"
#include "harness/launcher_probes.h"
#include "harness/run_process.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "util/png.h"

namespace velka::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// About 2000 frames at full size on the software renderer: two to three minutes in the
// sanitizer build on a busy machine, many times that with every core busy; ctest stops a
// test after 25 minutes.
constexpr auto run_patience = 20min;

// The data folder (settings, a game log with two servers, a lag warning, a kick and an error
// for the log tracker) and the official launcher's folder (its signed-in account and the
// account switcher's data) the walk starts with; the Windows build's walk starts with them too.
const fs::path walk_files = fs::path(VELKA_SOURCE_DIR) / "tests" / "e2e" / "screenshot_walk_files";

// The zoom a picture was taken at, by its name.
double zoom_of(const std::string& name) {
  if (name.ends_with("scale80")) return 0.8;
  if (name.ends_with("scale140")) return 1.4;
  return 1.0;
}

// Pictures of the home screen itself, with nothing over it.
bool shows_home(const std::string& name) {
  return name == "home" || name.starts_with("home_");
}

// Pictures of the SETTINGS screen with nothing over it.
bool shows_settings(const std::string& name) {
  return name.starts_with("options") || name.starts_with("import");
}

// The SETTINGS screen's header: a cyan bar 70 x 3 under the title's left end, 6 % of the
// width from the left edge, 67 to 70 logical pixels from the top.
bool shows_settings_header(const RgbaImage& picture, double zoom) {
  const auto x = static_cast<std::uint32_t>(std::lround(0.06 * XDisplay::width + 35 * zoom));
  const auto y = static_cast<std::uint32_t>(std::lround(68.5 * zoom));
  return colors_near(pixel_at(picture, x, y), Rgb{43, 217, 255}, 12);
}

// The LOADING screen's bar track (no game, so none of it filled): the accent at alpha 63 in
// premultiplied form, (20,62,136,63), over what lies just above it. The bar is 380 wide and
// 3 high, 86 below the centre.
void check_loading_track(const RgbaImage& picture) {
  const int x = XDisplay::width / 2 + 380 / 2 - 10;
  const int top = XDisplay::height / 2 + 86;
  const Rgb under = pixel_at(picture, x, top - 4);
  const Rgb track = pixel_at(picture, x, top + 1);
  const Rgb expected = premultiplied_over({20, 62, 136}, 63, under);
  std::cout << "the LOADING bar track is " << track << " over " << under << '\n';
  EXPECT_TRUE(colors_near(track, expected, 4)) << track << " instead of " << expected;
}

// Pictures of the performance check or the log tracker.
bool shows_overlay(const std::string& name) {
  return name.starts_with("perf") || name.starts_with("logs");
}

// An overlay's backdrop dims the window to a third: a strip along the left edge, away from
// the overlay's own window, is far darker than any screen makes it by itself (about 7 of
// 255 under the backdrop, 18 or more without).
bool dimmed_by_backdrop(const RgbaImage& picture) {
  std::uint64_t sum = 0;
  std::uint64_t count = 0;
  for (std::uint32_t y = 100; y < 700; y += 2) {
    for (std::uint32_t x = 0; x < 400; x += 2) {
      const Rgb pixel = pixel_at(picture, x, y);
      sum += pixel.r + pixel.g + pixel.b;
      count += 3;
    }
  }
  return sum < 12 * count;
}

// What each picture shows by its name: the launch button on the home screen, the SETTINGS
// header on that screen, the spinner on the LOADING screen, the backdrop under an overlay,
// each only there; and the dark backdrop in the corner of every one.
void check_picture(const std::string& name, const RgbaImage& picture) {
  const double zoom = zoom_of(name);
  EXPECT_EQ(dimmed_by_backdrop(picture), shows_overlay(name)) << name;
  // An overlay's own text may cross where the launch button's edge would be.
  if (!shows_overlay(name)) {
    EXPECT_EQ(shows_launch_button(picture, zoom), shows_home(name)) << name;
  }
  EXPECT_EQ(shows_settings_header(picture, zoom), shows_settings(name)) << name;
  EXPECT_EQ(shows_loading_spinner(picture, zoom), name == "loading") << name;
  if (name == "loading") check_loading_track(picture);
  const Rgb corner = pixel_at(picture, 2, XDisplay::height - 3);
  EXPECT_TRUE(corner.r < 48 && corner.g < 48 && corner.b < 48)
      << name << ": the dark backdrop reaches the corner, not " << corner;
}

class ScreenshotScript : public GuiTest {
 protected:
  fs::path data() const { return home_.path() / "data"; }
  fs::path shots() const { return home_.path() / "shots" / "run"; }

  TempDir home_;
};

// The real window photographs itself through the whole timetable and closes by itself;
// nothing it changed reaches the settings file.
TEST_F(ScreenshotScript, PhotographsEveryScreenAndClosesByItself) {
  fs::copy(walk_files, home_.path(), fs::copy_options::recursive);
  const auto settings_text = read_whole_file(data() / "vkclient.json");
  ASSERT_TRUE(settings_text.has_value());

  auto env = CleanEnvironment::for_home(home_);
  env.set("SDL_AUDIODRIVER", "dummy").set("VKCLIENT_UISHOT", shots().string());
  display().apply_to(env);
  const auto started = std::chrono::steady_clock::now();
  RunningProcess launcher({velka_executable().string()}, env);
  const auto status = launcher.wait_for_exit(run_patience);
  ASSERT_TRUE(status.has_value()) << "the script did not close the window\n"
                                  << launcher.stderr_text();
  EXPECT_EQ(status->exit_code, 0) << launcher.stderr_text();
  const auto took = std::chrono::steady_clock::now() - started;
  std::cout << "the screenshot run took "
            << std::chrono::duration_cast<std::chrono::seconds>(took).count() << " s\n";

  // Kept for people to look at, beside the other window tests' screenshots.
  const fs::path kept = screenshot_path("screenshot-script").replace_extension();
  fs::remove_all(kept);
  fs::copy(shots(), kept, fs::copy_options::recursive);

  const auto state = read_whole_file(shots() / "state.txt");
  ASSERT_TRUE(state.has_value());
  EXPECT_TRUE(std::regex_match(
      *state, std::regex("launch_hover=[0-9]+(\\.[0-9]+)? pointer=(None|Some\\(\\[-?[0-9]+(\\.[0-"
                         "9]+)?, -?[0-9]+(\\.[0-9]+)?\\]\\))\n")))
      << *state;

  for (const std::string& name : screenshot_picture_names()) {
    const auto encoded = read_whole_file(shots() / (name + ".png"));
    if (!encoded) {
      ADD_FAILURE() << name << ".png is missing";
      continue;
    }
    auto picture = decode_rgba(
        std::span(reinterpret_cast<const unsigned char*>(encoded->data()), encoded->size()));
    if (!picture) {
      ADD_FAILURE() << name << ".png does not decode";
      continue;
    }
    EXPECT_EQ(picture->width, static_cast<std::uint32_t>(XDisplay::width)) << name;
    EXPECT_EQ(picture->height, static_cast<std::uint32_t>(XDisplay::height)) << name;
    if (picture->width != XDisplay::width || picture->height != XDisplay::height) continue;
    check_picture(name, *picture);
  }

  EXPECT_EQ(read_whole_file(data() / "vkclient.json"), *settings_text)
      << "the settings file is left as it was";
}

}  // namespace
}  // namespace velka::test
