#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

namespace velka::ui {

// The text families the screens name. Each is a list of faces in order of preference: a
// character is drawn with the first face that has it, and the first face sets the metrics.
enum class FontFamily { proportional, semibold, bold, title, mono, monospace };

struct FontFace {
  std::string name;
  std::span<const unsigned char> data;  // TrueType bytes in read-only memory, never copied
  // Characters the face has but draws poorly: a family takes them from its next faces.
  std::u16string left_to_next_faces;

  bool operator==(const FontFace& other) const {
    return name == other.name && data.data() == other.data.data() &&
           data.size() == other.data.size() && left_to_next_faces == other.left_to_next_faces;
  }
};

// Named faces and the face lists of every family; handed whole to the window runner.
struct FontDefinitions {
  std::vector<FontFace> faces;
  std::map<FontFamily, std::vector<std::string>> families;
  // The characters of every text the title family draws, in ascending order; the title family
  // is baked for these alone. Empty: for all the scripts of the launcher's texts.
  std::u16string title_characters;

  bool operator==(const FontDefinitions&) const = default;
};

}  // namespace velka::ui
