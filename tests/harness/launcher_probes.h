#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "harness/x_display.h"
#include "util/png.h"

// What the launcher window tests look for on the screen and in the data folder.
namespace velka::test {

using namespace std::chrono_literals;

inline const std::string launcher_window_title = "Velka Client";

// How long a window may take to appear, draw or end: a working one takes seconds, the
// sanitizer build on a fully loaded machine many times that.
inline constexpr auto patience = 120s;

// Where a window test keeps a screenshot for people to look at ("name.png").
std::filesystem::path screenshot_path(const std::string& name);

// The file's text once it exists and is not empty; none when the timeout passes first.
std::optional<std::string> wait_for_file(const std::filesystem::path& path,
                                         std::chrono::milliseconds timeout);

// The left edge of the launch button's outline on the full-screen window at `zoom`: the
// button is 0.3 of the logical width, within 360 to 560, centred.
int launch_outline_x(double zoom);

// The home screen is drawn: a bright outline crosses the middle row at the launch
// button's left edge.
bool shows_launch_button(const RgbaImage& screen, double zoom);

// The launch button on the full-screen window at `zoom`: 0.3 of the logical width within
// 360 to 560, 0.13 of the logical height within 96 to 140, centred. Screen pixels.
struct LaunchButtonBox {
  int left = 0;
  int right = 0;
  int bottom = 0;
};
LaunchButtonBox launch_button_box(double zoom);

// The home screen is drawn with a greyed launch button (checking, or RUNNING while a game
// is handed over): a grey outline, brighter than the backdrop beside it, and no bright one.
bool shows_greyed_launch_button(const RgbaImage& screen, double zoom);

// The centre of the home screen's gear button, 46 px in from the top right corner.
std::pair<int, int> gear_centre(double zoom);

// The home screen's status line (16 px text centred 34 px above the bottom edge) holds
// text: far more light grey pixels than the few drifting particles give.
bool shows_status_line(const RgbaImage& screen, double zoom);
// The status line holds an error: its text is drawn brighter than information.
bool shows_error_status_line(const RgbaImage& screen, double zoom);

// The install's progress bar under the launch button: a white part from the button's left
// edge over the grey track.
bool shows_install_bar(const RgbaImage& screen, double zoom);

// The LOADING screen: its spinner (ticks of blue and cyan around a point 30 px above the
// centre) is drawn and the launch button is not.
bool shows_loading_spinner(const RgbaImage& screen, double zoom);

// A rectangle on the screen, edges included.
struct ScreenBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int centre_x() const { return (left + right) / 2; }
  int centre_y() const { return (top + bottom) / 2; }
  bool operator==(const ScreenBox&) const = default;
};

// The boxes drawn as a 1 px `outline` around a `fill`, as the window's buttons and fields
// are when the pointer is not over them, at least `least_width` wide and 16 high; top to
// bottom, then left to right. Colours match within `tolerance`; a box whose width is not a
// whole number of pixels has a softened right edge.
std::vector<ScreenBox> outlined_boxes(const RgbaImage& screen, Rgb outline, Rgb fill,
                                      int least_width = 60, int tolerance = 3);

// A colour given as premultiplied channels and alpha, drawn over `below` with premultiplied
// blending.
Rgb premultiplied_over(Rgb colour, int alpha, Rgb below);

// How many of the widgets outlined in the outline colour that lie right of a column's `left`
// edge reach past its `right` edge: cut off where the column's view ends.
std::size_t widgets_past(const RgbaImage& screen, int left, int right);

}  // namespace velka::test
