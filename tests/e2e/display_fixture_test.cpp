/*
 * Checks the GUI test harness end to end on the fixture's X display. It confirms that Openbox runs
 * there and that screenshots cover the whole screen. Two displays open at once get distinct names.
 * A test window can be found by exact title, measured, checked by screen colour and closed. A
 * saved screenshot decodes back to identical pixels.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <vector>

#include "harness/gui_fixture.h"
#include "harness/run_process.h"
#include "harness/temp_dir.h"
#include "harness/x_display.h"
#include "util/png.h"

namespace velka::test {
namespace {

using namespace std::chrono_literals;
using DisplayFixture = GuiTest;

TEST_F(DisplayFixture, RunsOpenboxAndTakesScreenshotsOfTheWholeScreen) {
  const auto env = CleanEnvironment().set("DISPLAY", display().name());
  // wmctrl -m reports the running window manager; it reaches the fixture's display through
  // DISPLAY.
  const auto manager = run_program({"wmctrl", "-m"}, env);
  ASSERT_EQ(manager.status.exit_code, 0) << manager;
  EXPECT_NE(manager.out.find("Name: Openbox"), std::string::npos) << manager.out;

  const RgbaImage screen = display().screenshot();
  EXPECT_EQ(screen.width, static_cast<std::uint32_t>(XDisplay::width));
  EXPECT_EQ(screen.height, static_cast<std::uint32_t>(XDisplay::height));
  // RGBA uses four bytes per pixel, so a 100 x 50 screen would hold 20,000 bytes.
  EXPECT_EQ(screen.pixels.size(), std::size_t{screen.width} * screen.height * 4);
}

TEST(XDisplay, TwoDisplaysAtOnceHaveTheirOwnNumbers) {
  const XDisplay first;
  const XDisplay second;
  EXPECT_EQ(first.name().front(), ':');
  EXPECT_NE(first.name(), second.name());
}

TEST_F(DisplayFixture, FindsMeasuresProbesAndClosesAWindow) {
  const std::string title = "Fixture window ü";
  CleanEnvironment env;
  display().apply_to(env);
  // The test window takes its title, width, height and a hex fill colour; d02030 is the red
  // checked below.
  RunningProcess window({VELKA_TEST_WINDOW, title, "400", "300", "d02030"}, env);

  ASSERT_TRUE(display().wait_for_window(title, 60s)) << window.stderr_text();
  // A prefix of the title must not match, even with no wait, so lookup compares whole titles.
  EXPECT_FALSE(display().wait_for_window("Fixture window", 0ms)) << "titles match exactly";

  const auto geometry = display().wait_for_window_size(title, 400, 300, 60s);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->width, 400);
  EXPECT_EQ(geometry->height, 300);
  EXPECT_GE(geometry->x, 0);
  EXPECT_GE(geometry->y, 0);

  // The screen shows a newly mapped window once the server has painted it.
  const Rgb red{0xd0, 0x20, 0x30};
  // A 400 x 300 window is sampled 200 pixels right and 150 down from its corner, well away from
  // its edges.
  const auto centre_x = static_cast<std::uint32_t>(geometry->x + geometry->width / 2);
  const auto centre_y = static_cast<std::uint32_t>(geometry->y + geometry->height / 2);
  const auto painted = display().wait_for_screen(
      [&](const RgbaImage& screen) {
        return colors_near(pixel_at(screen, centre_x, centre_y), red, 2);
      },
      60s);
  EXPECT_TRUE(painted.matched) << pixel_at(painted.screen, centre_x, centre_y);
  const auto outside_x = static_cast<std::uint32_t>(geometry->x + geometry->width + 20);
  // A point 20 pixels past the right edge must not be red, so the fill stays inside the window.
  EXPECT_FALSE(colors_near(pixel_at(painted.screen, outside_x, centre_y), red, 2));

  ASSERT_TRUE(display().close_window_politely(title));
  const auto status = window.wait_for_exit(60s);
  ASSERT_TRUE(status) << "the window did not get the close request";
  EXPECT_EQ(status->exit_code, 0);
  EXPECT_TRUE(display().wait_for_window_gone(title, 60s));
  // With the window gone, there is nothing left to close, so the call returns false.
  EXPECT_FALSE(display().close_window_politely(title));
}

TEST_F(DisplayFixture, SavedScreenshotDecodesToTheSamePixels) {
  const RgbaImage screen = display().screenshot();
  const TempDir folder;
  const auto file = folder.path() / "screen.png";
  save_png(screen, file);

  std::ifstream stream(file, std::ios::binary);
  // A default-constructed istreambuf_iterator is the end, so the whole binary file is read.
  const std::vector<unsigned char> encoded(std::istreambuf_iterator<char>(stream), {});
  const auto decoded = decode_rgba(encoded);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, screen.width);
  EXPECT_EQ(decoded->height, screen.height);
  // A byte-for-byte comparison, so the PNG round trip must lose nothing.
  EXPECT_TRUE(decoded->pixels == screen.pixels);
}

}  // namespace
}  // namespace velka::test
