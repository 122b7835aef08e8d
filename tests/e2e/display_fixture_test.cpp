#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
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
  const auto manager = run_program({"wmctrl", "-m"}, env);
  ASSERT_EQ(manager.status.exit_code, 0) << manager;
  EXPECT_NE(manager.out.find("Name: Openbox"), std::string::npos) << manager.out;

  const RgbaImage screen = display().screenshot();
  EXPECT_EQ(screen.width, static_cast<std::uint32_t>(XDisplay::width));
  EXPECT_EQ(screen.height, static_cast<std::uint32_t>(XDisplay::height));
  EXPECT_EQ(screen.pixels.size(), std::size_t{screen.width} * screen.height * 4);
}

TEST(XDisplay, TwoDisplaysAtOnceHaveTheirOwnNumbers) {
  const XDisplay first;
  const XDisplay second;
  EXPECT_EQ(first.name().front(), ':');
  EXPECT_NE(first.name(), second.name());
}

// The screen shows a newly mapped window once the server has painted it.
Rgb wait_for_colour(const XDisplay& display, int x, int y, Rgb expected) {
  Rgb seen;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  do {
    seen = pixel_at(display.screenshot(), static_cast<std::uint32_t>(x),
                    static_cast<std::uint32_t>(y));
    if (colors_near(seen, expected, 2)) break;
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return seen;
}

TEST_F(DisplayFixture, FindsMeasuresProbesAndClosesAWindow) {
  const std::string title = "Fixture window ü";
  CleanEnvironment env;
  display().apply_to(env);
  RunningProcess window({VELKA_TEST_WINDOW, title, "400", "300", "d02030"}, env);

  ASSERT_TRUE(display().wait_for_window(title, 10s)) << window.stderr_text();
  EXPECT_FALSE(display().wait_for_window("Fixture window", 0ms)) << "titles match exactly";

  const auto geometry = display().window_geometry(title);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->width, 400);
  EXPECT_EQ(geometry->height, 300);
  EXPECT_GE(geometry->x, 0);
  EXPECT_GE(geometry->y, 0);

  const Rgb red{0xd0, 0x20, 0x30};
  const int centre_x = geometry->x + geometry->width / 2;
  const int centre_y = geometry->y + geometry->height / 2;
  EXPECT_PRED3(colors_near, wait_for_colour(display(), centre_x, centre_y, red), red, 2);
  const int outside_x = geometry->x + geometry->width + 20;
  EXPECT_FALSE(colors_near(pixel_at(display().screenshot(), static_cast<std::uint32_t>(outside_x),
                                    static_cast<std::uint32_t>(centre_y)),
                           red, 2));

  ASSERT_TRUE(display().close_window_politely(title));
  const auto status = window.wait_for_exit(5s);
  ASSERT_TRUE(status) << "the window did not get the close request";
  EXPECT_EQ(status->exit_code, 0);
  EXPECT_FALSE(display().close_window_politely(title));
}

TEST_F(DisplayFixture, SavedScreenshotDecodesToTheSamePixels) {
  const RgbaImage screen = display().screenshot();
  const TempDir folder;
  const auto file = folder.path() / "screen.png";
  save_png(screen, file);

  std::ifstream stream(file, std::ios::binary);
  const std::vector<unsigned char> encoded(std::istreambuf_iterator<char>(stream), {});
  const auto decoded = decode_rgba(encoded);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, screen.width);
  EXPECT_EQ(decoded->height, screen.height);
  EXPECT_TRUE(decoded->pixels == screen.pixels);
}

}  // namespace
}  // namespace velka::test
