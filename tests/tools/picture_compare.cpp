// Compares the screenshot walk's pictures of one build with the other build's pictures of
// the same names:
//
//   picture_compare <reference folder> <compared folder> <folder for differing pictures>
//
// Two pictures agree when at most `most_differing_pixels` of their pixels differ by more
// than `channel_tolerance` in a channel, outside the parts listed in `left_out_parts`. Prints
// one line per picture and the largest differences over all; copies each compared picture
// that does not agree into the third folder, with a picture of its differences beside it.
// Exits with 1 when a picture is missing or does not agree.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/png.h"

namespace {

namespace fs = std::filesystem;
using velka::RgbaImage;

// Both builds draw through the same software renderer, FreeType and Dear ImGui, and the walk
// animates by its frame count, so their pictures have been equal to the last pixel; a small
// allowance stays for rounding in the two C libraries' sine and cosine, which place the
// particles and the gear's teeth: a pixel differs when a channel differs by more than 4, and
// a picture may hold 8 such pixels. A text moved by one pixel differs in hundreds.
constexpr int channel_tolerance = 4;
constexpr int most_differing_pixels = 8;

// Where a part's horizontal offset is taken from.
enum class Anchor : std::uint8_t { left, centre };

// A part of a 1920 x 1080 picture, in its pixels from its top edge and from its left edge
// or its centre.
struct Part {
  Anchor anchor = Anchor::left;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A part that differs between two runs of the same build, or between the two systems,
// whatever the code: left out of the pictures at `zoom` whose names begin with `prefix`.
struct LeftOut {
  std::string_view prefix;
  float zoom = 1.0f;
  Part part;
};

constexpr LeftOut left_out_parts[] = {
    // The performance check shows the machine's own figures as each system reports them
    // (wine has its own GPU, memory and disk figures), measured once a second while the walk
    // goes on; its score and tips follow from them, and its height from the tips. Its whole
    // window, 696 wide and centred, is left out, at any height.
    {"perf", 1.0f, {Anchor::centre, -350, 0, 700, 1080}},
    // The data folder's path under the SETTINGS screen's installed mods: a temporary folder
    // of the test, and a Windows path in the one build. Its line in the left column, where
    // the walk scrolls to the import section; at zoom 1.4 it lies below the window.
    {"import", 1.0f, {Anchor::left, 110, 944, 760, 24}},
    {"import", 0.8f, {Anchor::left, 110, 970, 760, 20}},
};

float zoom_of(std::string_view name) {
  if (name.ends_with("scale80")) return 0.8f;
  if (name.ends_with("scale140")) return 1.4f;
  return 1.0f;
}

struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

std::vector<PixelRect> left_out(std::string_view name, const RgbaImage& picture) {
  std::vector<PixelRect> rects;
  for (const LeftOut& rule : left_out_parts) {
    if (!name.starts_with(rule.prefix) || zoom_of(name) != rule.zoom) continue;
    const Part& p = rule.part;
    const int origin = p.anchor == Anchor::centre ? static_cast<int>(picture.width) / 2 : 0;
    rects.push_back({origin + p.x, p.y, origin + p.x + p.width, p.y + p.height});
  }
  return rects;
}

std::optional<RgbaImage> read_picture(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
  return velka::decode_rgba(bytes);
}

struct Comparison {
  int differing_pixels = 0;
  int largest_difference = 0;
  PixelRect differing_area{INT_MAX, INT_MAX, 0, 0};
  RgbaImage differences;  // the differing pixels in red, the left-out parts in blue
};

Comparison compare(std::string_view name, const RgbaImage& reference, const RgbaImage& compared) {
  const std::vector<PixelRect> excluded = left_out(name, reference);
  Comparison result;
  result.differences = {reference.width, reference.height,
                        std::vector<std::uint8_t>(reference.pixels.size(), 0)};
  for (int y = 0; y < static_cast<int>(reference.height); ++y) {
    for (int x = 0; x < static_cast<int>(reference.width); ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * reference.width + x) * 4;
      std::uint8_t* shown = &result.differences.pixels[at];
      shown[3] = 255;
      if (std::ranges::any_of(excluded, [x, y](const PixelRect& r) { return r.holds(x, y); })) {
        shown[2] = 96;
        continue;
      }
      int difference = 0;
      for (int channel = 0; channel < 3; ++channel) {
        difference = std::max(
            difference, std::abs(reference.pixels[at + channel] - compared.pixels[at + channel]));
      }
      result.largest_difference = std::max(result.largest_difference, difference);
      if (difference > channel_tolerance) {
        ++result.differing_pixels;
        shown[0] = 255;
        PixelRect& area = result.differing_area;
        area = {std::min(area.left, x), std::min(area.top, y), std::max(area.right, x + 1),
                std::max(area.bottom, y + 1)};
      } else {
        shown[1] = static_cast<std::uint8_t>(reference.pixels[at + 1] / 4);
      }
    }
  }
  return result;
}

void keep_differing(const fs::path& compared, const Comparison& comparison,
                    const fs::path& folder) {
  fs::create_directories(folder);
  fs::copy_file(compared, folder / compared.filename(), fs::copy_options::overwrite_existing);
  (void)velka::write_png(comparison.differences,
                         folder / (compared.stem().string() + "_differences.png"));
}

// The outcome for one name: true when the two pictures agree.
bool check_pair(const fs::path& reference_path, const fs::path& compared_path, const fs::path& kept,
                int& largest_difference, int& most_differing) {
  const std::string name = reference_path.stem().string();
  const std::optional<RgbaImage> reference = read_picture(reference_path);
  const std::optional<RgbaImage> compared = read_picture(compared_path);
  if (!reference || !compared) {
    std::cout << name << ": " << (reference ? compared_path : reference_path).string()
              << " is missing or not a picture\n";
    return false;
  }
  if (reference->width != compared->width || reference->height != compared->height) {
    std::cout << name << ": " << compared->width << "x" << compared->height << ", not "
              << reference->width << "x" << reference->height << "\n";
    return false;
  }
  const Comparison comparison = compare(name, *reference, *compared);
  largest_difference = std::max(largest_difference, comparison.largest_difference);
  most_differing = std::max(most_differing, comparison.differing_pixels);
  const bool agree = comparison.differing_pixels <= most_differing_pixels;
  std::cout << name << ": " << comparison.differing_pixels << " pixels differ by more than "
            << channel_tolerance << ", largest difference " << comparison.largest_difference
            << (agree ? "" : ": DIFFERS");
  if (comparison.differing_pixels > 0) {
    const PixelRect& area = comparison.differing_area;
    std::cout << " (within x " << area.left << "-" << area.right << ", y " << area.top << "-"
              << area.bottom << ")";
  }
  std::cout << "\n";
  if (!agree) keep_differing(compared_path, comparison, kept);
  return agree;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: picture_compare <reference folder> <compared folder> <kept folder>\n";
    return 2;
  }
  const fs::path reference_folder = argv[1];
  const fs::path compared_folder = argv[2];
  const fs::path kept = argv[3];
  std::vector<fs::path> references;
  for (const fs::directory_entry& entry : fs::directory_iterator(reference_folder)) {
    if (entry.path().extension() == ".png") references.push_back(entry.path());
  }
  std::ranges::sort(references);
  int disagreeing = 0;
  int largest_difference = 0;
  int most_differing = 0;
  for (const fs::path& reference : references) {
    if (!check_pair(reference, compared_folder / reference.filename(), kept, largest_difference,
                    most_differing)) {
      ++disagreeing;
    }
  }
  std::cout << references.size() << " pictures compared, " << disagreeing
            << " differ; over all, the largest channel difference " << largest_difference
            << " and at most " << most_differing << " pixels beyond " << channel_tolerance
            << " in one picture (tolerance: " << most_differing_pixels << ")\n";
  return references.empty() || disagreeing > 0 ? 1 : 0;
}
