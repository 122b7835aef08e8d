#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "harness/x_display.h"
#include "util/png.h"

// What the launcher window tests look for on the screen and in the data folder.
namespace velka::test {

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

}  // namespace velka::test
