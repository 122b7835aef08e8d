/*
 * Builds the window's font definitions from embedded TrueType faces. A table of six launcher fonts
 * supplies the body faces, and the default definitions add DejaVu Sans and the emoji face as final
 * fallbacks. Every family list then puts the pixel face first, followed by the launcher face and a
 * Cyrillic face, whose order depends on the UI language, and ends with the fallbacks. setup_fonts
 * adds the title characters and passes the result to the UI context.
 */
#include "ui/fonts.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "embedded/embedded_files.h"
#include "ui/runner.h"

namespace velka::ui {
namespace {

namespace faces = velka::embedded;

// The columns are id, display name, then the regular, bold and semibold getters. Fonts with a
// single cut repeat it in all three columns.
constexpr std::array<LauncherFont, 6> launcher_font_table = {{
    {"rajdhani", "Rajdhani", faces::rajdhani_semibold_ttf, faces::rajdhani_bold_ttf,
     faces::rajdhani_bold_ttf},
    {"montserrat", "Montserrat", faces::montserrat_medium_ttf, faces::montserrat_bold_ttf,
     faces::montserrat_semibold_ttf},
    {"ubuntu", "Ubuntu", faces::ubuntu_bold_ttf, faces::ubuntu_bold_ttf, faces::ubuntu_bold_ttf},
    {"play", "Play", faces::play_bold_ttf, faces::play_bold_ttf, faces::play_bold_ttf},
    {"russo", "Russo One", faces::russo_one_ttf, faces::russo_one_ttf, faces::russo_one_ttf},
    {"poppins", "Poppins", faces::poppins_semibold_ttf, faces::poppins_semibold_ttf,
     faces::poppins_semibold_ttf},
}};

constexpr std::string_view fallback_text_face = "dejavu-sans";
constexpr std::string_view fallback_emoji_face = "noto-emoji";

// The pixel face draws `|` as it draws `l` ("lag|kick" would read "laglkick").
constexpr std::u16string_view drawn_poorly_by_pixel_face = u"|";

// Rajdhani and Poppins have no Cyrillic letters, so Russian and Ukrainian text goes to the
// Cyrillic face first to keep its letters in one style.
bool lacks_cyrillic(const LauncherFont& font) {
  return font.id == "rajdhani" || font.id == "poppins";
}

void add_face(FontDefinitions& definitions, std::string_view name, FaceBytes bytes,
              std::u16string_view left_to_next_faces = {}) {
  // The getter is called here, so the face stores the returned span over the embedded bytes, not
  // the function.
  definitions.faces.push_back({std::string(name), bytes(), std::u16string(left_to_next_faces)});
}

std::vector<std::string> prepend(std::initializer_list<std::string_view> front,
                                 const std::vector<std::string>& rest) {
  // For example, prepend({"mc"}, {"ui-body", "cyr-body", ...}) gives mc, ui-body, cyr-body, and so
  // on.
  std::vector<std::string> list(front.begin(), front.end());
  list.insert(list.end(), rest.begin(), rest.end());
  return list;
}

}  // namespace

std::span<const LauncherFont> launcher_fonts() {
  return launcher_font_table;
}

const LauncherFont& launcher_font(std::string_view id) {
  for (const LauncherFont& font : launcher_font_table) {
    if (font.id == id) return font;
  }
  // An unknown or empty id falls back to the first row, rajdhani.
  return launcher_font_table.front();
}

FontDefinitions default_font_definitions() {
  FontDefinitions definitions;
  add_face(definitions, fallback_text_face, faces::dejavu_sans_ttf);
  add_face(definitions, fallback_emoji_face, faces::noto_emoji_ttf);
  const std::vector<std::string> fallbacks = {std::string(fallback_text_face),
                                              std::string(fallback_emoji_face)};
  // Both families get the same list, so the emoji face draws only what DejaVu Sans lacks.
  definitions.families[FontFamily::proportional] = fallbacks;
  definitions.families[FontFamily::monospace] = fallbacks;
  return definitions;
}

std::vector<std::string> font_family_list(bool cyrillic_order,
                                          std::span<const std::string> default_fallbacks,
                                          std::string_view face_name) {
  std::vector<std::string> list;
  // With ui-body, the Cyrillic order gives cyr-body, ui-body, dejavu-sans, noto-emoji; otherwise
  // it gives ui-body, cyr-body, then the same fallbacks.
  if (cyrillic_order) {
    list = {"cyr-body", std::string(face_name)};
  } else {
    list = {std::string(face_name), "cyr-body"};
  }
  list.insert(list.end(), default_fallbacks.begin(), default_fallbacks.end());
  return list;
}

FontDefinitions launcher_font_definitions(std::string_view launcher_font_id, bool cyrillic) {
  const LauncherFont& font = launcher_font(launcher_font_id);
  FontDefinitions definitions = default_font_definitions();
  // This is copied before proportional is overwritten below, so every launcher list still ends
  // with the two default faces.
  const std::vector<std::string> fallbacks = definitions.families[FontFamily::proportional];

  add_face(definitions, "ui-body", font.regular);
  add_face(definitions, "ui-bold", font.bold);
  add_face(definitions, "ui-semibold", font.semibold);
  add_face(definitions, "cyr-body", faces::play_bold_ttf);
  add_face(definitions, "cyr-title", faces::russo_one_ttf);

  // cyr-body moves ahead only when the language is Cyrillic and the chosen font has no Cyrillic
  // letters; otherwise it follows the launcher face.
  const bool cyrillic_order = cyrillic && lacks_cyrillic(font);
  const auto body = font_family_list(cyrillic_order, fallbacks, "ui-body");
  const auto semibold = font_family_list(cyrillic_order, fallbacks, "ui-semibold");
  const auto bold = font_family_list(cyrillic_order, fallbacks, "ui-bold");

  add_face(definitions, "ui-title", faces::orbitron_black_ttf);
  add_face(definitions, "ui-mono", faces::share_tech_mono_ttf);
  // The pixel face serves both weights: its single cut stands in for the regular and the bold.
  add_face(definitions, "mc", faces::tiny5_ttf, drawn_poorly_by_pixel_face);
  add_face(definitions, "mc-bold", faces::tiny5_ttf, drawn_poorly_by_pixel_face);

  // The pixel face leads every family, so Latin letters, digits and most Cyrillic letters are
  // drawn in it; the launcher font draws only what it lacks.
  auto& families = definitions.families;
  families[FontFamily::proportional] = prepend({"mc"}, body);
  families[FontFamily::semibold] = prepend({"mc"}, semibold);
  families[FontFamily::bold] = prepend({"mc-bold"}, bold);
  // Title text tries the bold pixel face, then the title face and the Cyrillic title face, before
  // the bold list.
  families[FontFamily::title] = prepend({"mc-bold", "ui-title", "cyr-title"}, bold);
  families[FontFamily::mono] = prepend({"mc", "ui-mono"}, semibold);
  return definitions;
}

void setup_fonts(UiContext& ctx, std::string_view launcher_font_id, bool cyrillic,
                 std::u16string_view title_characters) {
  FontDefinitions definitions = launcher_font_definitions(launcher_font_id, cyrillic);
  // Assigning to the string copies the characters, so the caller's view need not outlive this
  // call.
  definitions.title_characters = title_characters;
  ctx.set_fonts(std::move(definitions));
}

}  // namespace velka::ui
