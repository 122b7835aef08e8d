#include "ui/runner_zoom.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace velka::ui {
namespace {

const WindowPixels hd{1280, 720, 1280, 720, false};

TEST(LogicalDisplay, DividesTheWindowByTheZoom) {
  const auto display = logical_display(hd, 1.25f);
  EXPECT_FLOAT_EQ(display.size.x, 1024.0f);
  EXPECT_FLOAT_EQ(display.size.y, 576.0f);
  EXPECT_FLOAT_EQ(display.framebuffer_scale.x, 1.25f);
  EXPECT_FLOAT_EQ(display.framebuffer_scale.y, 1.25f);
}

TEST(LogicalDisplay, TheRendererStillFillsEveryFramebufferPixel) {
  for (const float zoom : {0.7f, 0.85f, 1.0f, 1.15f, 1.6f}) {
    const auto display = logical_display(hd, zoom);
    EXPECT_NEAR(display.size.x * display.framebuffer_scale.x, 1280.0f, 0.01f) << zoom;
    EXPECT_NEAR(display.size.y * display.framebuffer_scale.y, 720.0f, 0.01f) << zoom;
  }
}

TEST(LogicalDisplay, KeepsADenserFramebufferOnTopOfTheZoom) {
  const WindowPixels retina{1280, 720, 2560, 1440, false};
  const auto display = logical_display(retina, 1.5f);
  EXPECT_FLOAT_EQ(display.framebuffer_scale.x, 3.0f);
  EXPECT_FLOAT_EQ(display.framebuffer_scale.y, 3.0f);
}

TEST(LogicalDisplay, AMinimisedOrEmptyWindowHasNoArea) {
  const WindowPixels minimized{1280, 720, 1280, 720, true};
  const WindowPixels empty{0, 0, 0, 0, false};
  for (const auto& window : {minimized, empty}) {
    const auto display = logical_display(window, 1.5f);
    EXPECT_EQ(display.size.x, 0.0f);
    EXPECT_EQ(display.size.y, 0.0f);
    EXPECT_TRUE(std::isfinite(display.framebuffer_scale.x));
    EXPECT_TRUE(std::isfinite(display.framebuffer_scale.y));
  }
}

TEST(LogicalMouse, DividesThePointerByTheZoom) {
  const ImVec2 pointer = logical_mouse(ImVec2(100, 50), 2.0f);
  EXPECT_FLOAT_EQ(pointer.x, 50.0f);
  EXPECT_FLOAT_EQ(pointer.y, 25.0f);
}

TEST(LogicalMouse, LeavesImGuisNoPointerMarkAlone) {
  for (const float zoom : {0.5f, 2.0f}) {
    const ImVec2 pointer = logical_mouse(ImVec2(-FLT_MAX, -FLT_MAX), zoom);
    EXPECT_EQ(pointer.x, -FLT_MAX);
    EXPECT_EQ(pointer.y, -FLT_MAX);
  }
}

TEST(AcceptedZoom, KeepsZoomWithinLimits) {
  EXPECT_FLOAT_EQ(accepted_zoom(1.15f, 1.0f), 1.15f);
  EXPECT_FLOAT_EQ(accepted_zoom(0.0f, 1.0f), min_zoom);
  EXPECT_FLOAT_EQ(accepted_zoom(-3.0f, 1.0f), min_zoom);
  EXPECT_FLOAT_EQ(accepted_zoom(100.0f, 1.0f), max_zoom);
}

TEST(AcceptedZoom, IgnoresValuesThatAreNotNumbers) {
  EXPECT_FLOAT_EQ(accepted_zoom(std::numeric_limits<float>::quiet_NaN(), 1.2f), 1.2f);
  EXPECT_FLOAT_EQ(accepted_zoom(std::numeric_limits<float>::infinity(), 1.2f), 1.2f);
}

TEST(PixelZoom, MultipliesTheZoomByTheMonitorsScale) {
  EXPECT_FLOAT_EQ(pixel_zoom(1.0f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(pixel_zoom(1.0f, 1.5f), 1.5f);
  EXPECT_FLOAT_EQ(pixel_zoom(1.4f, 1.25f), 1.75f);
  EXPECT_FLOAT_EQ(pixel_zoom(0.8f, 2.0f), 1.6f);
}

TEST(PixelZoom, KeepsTheProductWithinTheZoomLimits) {
  EXPECT_FLOAT_EQ(pixel_zoom(1.6f, 5.0f), max_zoom);
  EXPECT_FLOAT_EQ(pixel_zoom(0.25f, 0.5f), min_zoom);
}

TEST(RescaledSize, KeepsAFramedWindowsLogicalSize) {
  struct Case {
    PixelSize size;
    float from;
    float to;
    PixelSize expected;
  };
  const Case cases[] = {
      {{520, 200}, 1.0f, 1.5f, {780, 300}},    // created at 96 DPI, shown at 144
      {{780, 300}, 1.5f, 1.0f, {520, 200}},    // moved back to a 96-DPI monitor
      {{780, 300}, 1.5f, 1.25f, {650, 250}},   // between two scaled monitors
      {{521, 201}, 1.0f, 1.75f, {912, 352}},   // rounded to whole pixels
      {{640, 360}, 1.25f, 1.25f, {640, 360}},  // no change
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rescaled_size(c.size, c.from, c.to), c.expected)
        << c.size.width << "x" << c.size.height << " from " << c.from << " to " << c.to;
  }
}

}  // namespace
}  // namespace velka::ui
