#pragma once

#include <chrono>
#include <optional>

#include "ui/runner.h"
#include "util/background_job.h"
#include "util/png.h"

namespace velka {

// Converts straight-alpha sRGB pixels to premultiplied alpha the way the window blends
// them: each colour is taken to linear light, scaled by alpha and taken back to sRGB.
void premultiply_srgb(RgbaImage& image);

// The embedded home background, premultiplied; none when it cannot be decoded or the
// decoding was cancelled.
std::optional<RgbaImage> decode_background_picture(const CancelToken& cancel);

// Whether every pixel has alpha 255.
bool fully_opaque(const RgbaImage& image);

// The home screen's background picture: decoded on a thread of its own, so the window opens
// at once, then uploaded by the UI thread once. A picture that cannot be decoded leaves the
// screen without one. The decoder asks for no repaint: a later frame picks the picture up.
class BackgroundPicture {
 public:
  void start_decoding();
  // Uploads the decoded picture once it has arrived; never waits.
  void poll(ui::UiContext& ctx);
  const std::optional<ui::Texture>& texture() const { return texture_; }
  // Whether the picture is drawn and opaque: it is drawn over the whole area, so nothing
  // beneath it can be seen and the screens leave out what they would draw there.
  bool covers_its_area() const { return texture_ && opaque_; }

  // The window is closing: the decoder is asked to stop. Whether it has ended by
  // `deadline`, waiting until then at most.
  void cancel() { decoder_.cancel(); }
  bool ended_by(std::chrono::steady_clock::time_point deadline) const {
    return decoder_.ended_by(deadline);
  }

 private:
  struct Decoded {
    RgbaImage pixels;
    bool opaque = false;
  };

  BackgroundJob<std::optional<Decoded>> decoder_;
  std::optional<ui::Texture> texture_;
  bool opaque_ = false;
};

}  // namespace velka
