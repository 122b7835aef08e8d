// What the window runner draws, read back through its own screenshot command.
#include <gtest/gtest.h>

#include "e2e/runner_demo.h"

namespace velka::test {
namespace {

using RunnerRender = GuiTest;

// Matches the "--clear 203040" argument the tests pass.
const Rgb slate{0x20, 0x30, 0x40};
// Matches the rectangle colour e0c020.
const Rgb gold{0xe0, 0xc0, 0x20};

// The rectangle "100,50,80,60" covers x 100 to 179 and y 50 to 109. The checks sample both inner
// corners, then (180, 80) just right of it and (140, 110) just below it.
TEST_F(RunnerRender, TheScreenshotHoldsTheClearColourAndADrawnRectangle) {
  const auto shot = demo_screenshot(
      display(), {"--size", "640x360", "--clear", "203040", "--rect", "100,50,80,60,e0c020"},
      "Runner rectangle");
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 640u);
  ASSERT_EQ(shot->height, 360u);
  EXPECT_EQ(pixel_at(*shot, 5, 5), slate);
  EXPECT_EQ(pixel_at(*shot, 639, 359), slate);
  EXPECT_EQ(pixel_at(*shot, 100, 50), gold) << "top left corner, rows counted from the top";
  EXPECT_EQ(pixel_at(*shot, 179, 109), gold);
  EXPECT_EQ(pixel_at(*shot, 180, 80), slate);
  EXPECT_EQ(pixel_at(*shot, 140, 110), slate);
  // Byte 3 is the alpha of the first pixel in the RGBA data.
  EXPECT_EQ(shot->pixels[3], 255) << "opaque, as the window shows";
}

// At zoom 2, the same logical rectangle covers x 200 to 359 and y 100 to 219. (199, 150), (360,
// 150) and (250, 220) lie one pixel outside it on the left, right and bottom.
TEST_F(RunnerRender, ZoomScalesTheLogicalLayout) {
  const auto shot =
      demo_screenshot(display(), {"--size", "640x360", "--clear", "203040", "--rect",
                                  "100,50,80,60,e0c020", "--zoom", "2"},
                      "Runner zoom");
  ASSERT_TRUE(shot);
  EXPECT_EQ(pixel_at(*shot, 200, 100), gold);
  EXPECT_EQ(pixel_at(*shot, 359, 219), gold);
  EXPECT_EQ(pixel_at(*shot, 199, 150), slate);
  EXPECT_EQ(pixel_at(*shot, 360, 150), slate);
  EXPECT_EQ(pixel_at(*shot, 250, 220), slate);
}

// The 80x80 texture at (100, 50) splits into quarters at x 140 and y 90. Each sample lies in the
// middle of one texel.
TEST_F(RunnerRender, TexturesDrawTheirPremultipliedPixels) {
  // Two by two texels, nearest filtering, 40 pixels each: red, green / blue, white at half
  // coverage, which covers half of the clear colour beneath it.
  const auto shot = demo_screenshot(
      display(), {"--size", "320x200", "--clear", "203040", "--texture", "100,50,80,80"},
      "Runner texture");
  ASSERT_TRUE(shot);
  EXPECT_EQ(pixel_at(*shot, 120, 70), (Rgb{255, 0, 0}));
  EXPECT_EQ(pixel_at(*shot, 160, 70), (Rgb{0, 255, 0}));
  EXPECT_EQ(pixel_at(*shot, 120, 110), (Rgb{0, 0, 255}));
  // Premultiplied white at half coverage adds 128 and keeps 127/255 of what lies under it. For
  // slate (32, 48, 64), integer division gives (143, 151, 159); `colors_near` allows 2 of
  // rounding.
  const auto half = [](int under) { return static_cast<std::uint8_t>(128 + under * 127 / 255); };
  EXPECT_PRED3(colors_near, pixel_at(*shot, 160, 110),
               (Rgb{half(slate.r), half(slate.g), half(slate.b)}), 2);
  // One pixel left of the texture and one pixel right of it.
  EXPECT_EQ(pixel_at(*shot, 99, 70), slate);
  EXPECT_EQ(pixel_at(*shot, 180, 110), slate);
}

// The gold rectangle covers 90 to 189 by 40 to 139. The opaque texture covers 100 to 179 by 50 to
// 129. The premultiplied texture covers 140 to 219 by 90 to 169, so its red texel lies exactly on
// the opaque white quarter.
TEST_F(RunnerRender, AnOpaqueTextureHidesWhatLiesBeneathAndLaterDrawingBlendsAgain) {
  // The opaque texture's texels are 40 pixels each: yellow, cyan / magenta, white. Over
  // its white quarter lies the red texel of the premultiplied texture, whose half-covering
  // white texel lies over the clear colour.
  const auto shot = demo_screenshot(
      display(),
      {"--size", "320x200", "--clear", "203040", "--rect", "90,40,100,100,e0c020",
       "--opaque-texture", "100,50,80,80", "--texture", "140,90,80,80"},
      "Runner opaque texture");
  ASSERT_TRUE(shot);
  EXPECT_EQ(pixel_at(*shot, 120, 70), (Rgb{255, 255, 0}));
  EXPECT_EQ(pixel_at(*shot, 160, 70), (Rgb{0, 255, 255}));
  EXPECT_EQ(pixel_at(*shot, 120, 110), (Rgb{255, 0, 255}));
  // The premultiplied red texel is fully covering, so it replaces the opaque white beneath it
  // completely.
  EXPECT_EQ(pixel_at(*shot, 160, 110), (Rgb{255, 0, 0}));
  // (95, 45) lies inside the rectangle but outside the opaque texture's 100 to 179 by 50 to 129.
  EXPECT_EQ(pixel_at(*shot, 95, 45), gold) << "the rectangle beyond the texture";
  const auto half = [](int under) { return static_cast<std::uint8_t>(128 + under * 127 / 255); };
  // (200, 150) lies in the half-covering white texel, beyond the rectangle's 189 and 139, so only
  // the clear colour is under it.
  EXPECT_PRED3(colors_near, pixel_at(*shot, 200, 150),
               (Rgb{half(slate.r), half(slate.g), half(slate.b)}), 2);
}

// Every face adds its own "--face" pair in the order given, so the first face in `faces` comes
// first on the command line.
std::vector<std::string> text_arguments(const std::vector<std::string>& faces,
                                        const std::string& text, const std::string& size,
                                        const std::string& zoom) {
  std::vector<std::string> arguments = {"--size", "800x200", "--clear", "203040", "--text",
                                        text, "--text-size", size, "--zoom", zoom};
  for (const auto& face : faces) arguments.insert(arguments.end(), {"--face", face});
  return arguments;
}

// Compares only the ink against the slate background, so glyphs rasterised at 40 pixels must match
// exactly whichever way the size is reached.
TEST_F(RunnerRender, TextIsRasterisedAtSizeTimesZoom) {
  const auto plain = demo_screenshot(
      display(), text_arguments({dejavu_face}, "Sharp HWg", "40", "1"), "Runner text 40");
  const auto zoomed = demo_screenshot(
      display(), text_arguments({dejavu_face}, "Sharp HWg", "20", "2"), "Runner text 20x2");
  ASSERT_TRUE(plain && zoomed);
  const RgbaImage plain_ink = ink(*plain, slate);
  const RgbaImage zoomed_ink = ink(*zoomed, slate);
  // Without this bound, two pictures that both lack any text would compare as the same.
  ASSERT_GT(plain_ink.height, 20u) << "text at 40 pixels is drawn";
  EXPECT_TRUE(same_pixels(plain_ink, zoomed_ink))
      << "20 points at zoom 2 must be the same glyphs as 40 at zoom 1; look at "
      << keep_picture(*plain, "runner-text-40") << " and "
      << keep_picture(*zoomed, "runner-text-20x2");
}

// The merged faces must draw Cyrillic exactly as the second face does alone, and Latin exactly as
// the first face does alone: the second face fills only the gaps of the first.
TEST_F(RunnerRender, LaterFacesDrawWhatTheFirstLacksAndNothingElse) {
  const std::vector<std::string> merged = {orbitron_face, dejavu_face};
  const auto cyrillic_merged = demo_screenshot(
      display(), text_arguments(merged, "Привет", "32", "1"), "Runner Cyrillic merged");
  const auto cyrillic_alone = demo_screenshot(
      display(), text_arguments({dejavu_face}, "Привет", "32", "1"), "Runner Cyrillic alone");
  const auto latin_merged = demo_screenshot(
      display(), text_arguments(merged, "Velka", "32", "1"), "Runner Latin merged");
  const auto latin_alone = demo_screenshot(
      display(), text_arguments({orbitron_face}, "Velka", "32", "1"), "Runner Latin alone");
  ASSERT_TRUE(cyrillic_merged && cyrillic_alone && latin_merged && latin_alone);
  EXPECT_TRUE(same_pixels(ink(*cyrillic_merged, slate), ink(*cyrillic_alone, slate)))
      << keep_picture(*cyrillic_merged, "runner-cyrillic-merged");
  EXPECT_TRUE(same_pixels(ink(*latin_merged, slate), ink(*latin_alone, slate)))
      << keep_picture(*latin_merged, "runner-latin-merged");
}

TEST_F(RunnerRender, MixedTextFromTheDefinitionsIsVisible) {
  const auto shot = demo_screenshot(
      display(),
      text_arguments({orbitron_face, dejavu_face}, "Velka Привет — «ok» … €5 → ĀŁ", "28", "1.25"),
      "Runner mixed text");
  ASSERT_TRUE(shot);
  const auto box = ink_box(*shot, slate);
  ASSERT_TRUE(box) << "no text was drawn";
  // At (16, 16) logical, 28 points at zoom 1.25: a line about 35 pixels high from y = 20.
  EXPECT_GE(box->top, 20u);
  // 28 points at zoom 1.25 is 35 pixels; the 60 pixels allowed below y = 20 leave room for accents
  // and descenders.
  EXPECT_LE(box->bottom, 20u + 60u);
  EXPECT_GT(box->right - box->left, 400u);
  // Prints the kept picture's path for people to look at, whatever the test's result.
  std::cout << "mixed text: " << keep_picture(*shot, "runner-mixed-text").string() << "\n";
}

// The pixels of exactly one colour, as the box around them and their count.
struct ColourPatch {
  // Empty while no pixel has the colour.
  std::optional<InkBox> box;
  // Counts matching pixels, which can be compared with the box's area.
  std::size_t pixels = 0;
};

// Visits every pixel and matches the colour exactly, with no tolerance. The box starts at the
// first match and then grows by min and max; right and bottom stay one past the last matching
// column and row. Matches at (3, 4) and (5, 4) give left 3, top 4, right 6, bottom 5, and 2
// pixels.
ColourPatch patch_of(const RgbaImage& image, Rgb colour) {
  ColourPatch patch;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      if (pixel_at(image, x, y) != colour) continue;
      ++patch.pixels;
      if (!patch.box) patch.box = InkBox{x, y, x + 1, y + 1};
      patch.box->left = std::min(patch.box->left, x);
      patch.box->top = std::min(patch.box->top, y);
      patch.box->right = std::max(patch.box->right, x + 1);
      patch.box->bottom = std::max(patch.box->bottom, y + 1);
    }
  }
  return patch;
}

TEST_F(RunnerRender, AFocusedTextFieldShowsATwoPixelCaretAfterItsText) {
  const auto shot = demo_screenshot(
      display(), {"--size", "400x100", "--clear", "203040", "--face", dejavu_face,
                  "--text-field", "Velka"},
      "Runner text field");
  ASSERT_TRUE(shot);
  const auto picture = keep_picture(*shot, "runner-text-field-caret");
  // The caret is found by this exact colour, so a blended edge pixel does not widen the box.
  const ColourPatch caret = patch_of(*shot, Rgb{192, 222, 255});
  ASSERT_TRUE(caret.box) << "no caret; look at " << picture;
  const InkBox& bar = *caret.box;
  EXPECT_EQ(bar.right - bar.left, 2u) << picture;
  EXPECT_GE(bar.bottom - bar.top, 10u) << picture;
  // A pixel count equal to the box's area means the box holds no pixel of another colour: a solid
  // bar.
  EXPECT_EQ(caret.pixels, (bar.right - bar.left) * (bar.bottom - bar.top)) << "a solid bar";
  // Inside the field (20, 20) to (340, 50), after "Velka" at 14 points from x = 30.
  EXPECT_GT(bar.left, 60u) << picture;
  EXPECT_LT(bar.right, 340u) << picture;
  EXPECT_GT(bar.top, 20u) << picture;
  EXPECT_LT(bar.bottom, 50u) << picture;
  std::cout << "text field: " << picture.string() << "\n";
}

TEST_F(RunnerRender, APopUpCastsItsShadowDownAndRight) {
  const auto shot =
      demo_screenshot(display(), {"--size", "320x200", "--clear", "203040", "--popup"},
                      "Runner pop-up shadow");
  ASSERT_TRUE(shot);
  const auto picture = keep_picture(*shot, "runner-popup-shadow");
  // The pop-up covers (100, 50) to (220, 130); its shadow, moved by (6, 10), is solid black
  // at alpha 96 from 4 inside its edge and gone 4 outside it.
  const auto shaded = [](std::uint8_t channel) {
    // Black at alpha 96 keeps (255 - 96)/255 of each channel. For slate, integer division gives
    // (19, 29, 39).
    return static_cast<std::uint8_t>(channel * (255 - 96) / 255);
  };
  const Rgb in_shadow{shaded(slate.r), shaded(slate.g), shaded(slate.b)};
  // The pop-up's right edge is 220. The shadow's edge, moved by 6, is at 226 and solid up to 222,
  // so 221 is in full shadow. Likewise 133 lies under the solid part that reaches down to 136.
  EXPECT_PRED3(colors_near, pixel_at(*shot, 221, 100), in_shadow, 2) << "right of it; " << picture;
  EXPECT_PRED3(colors_near, pixel_at(*shot, 150, 133), in_shadow, 2) << "below it; " << picture;
  // The pop-up's own fill covers its shadow completely.
  EXPECT_EQ(pixel_at(*shot, 160, 90), (Rgb{8, 15, 34})) << "the pop-up itself; " << picture;
  // The shadow ends 4 outside 226 and 140, so 231 and 145 are clear. The shadow is moved right and
  // down, so it does not reach (98, 100) left of the pop-up or (150, 45) above it.
  for (const auto& [x, y] : {std::pair{231u, 100u}, {150u, 145u}, {98u, 100u}, {150u, 45u}}) {
    EXPECT_EQ(pixel_at(*shot, x, y), slate) << x << "," << y << " is outside; " << picture;
  }
}

}  // namespace
}  // namespace velka::test
