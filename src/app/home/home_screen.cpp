// The home screen, the LOADING screen and the backdrop pieces they share with SETTINGS.
//
// Colours the screens are designed with are premultiplied; ImGui blends straight alpha, so
// each is given here as its straight equivalent (`ui::premultiplied`), and white at opacity
// a as white with alpha a. A colour brighter than its alpha has no straight equivalent and
// is drawn as it is, with premultiplied blending (`ui::PremultipliedDrawing`).

#include "app/home/home_screen.h"

#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "app/home/backdrop.h"
#include "app/home/home_rules.h"
#include "app/screen_parts/key_presses.h"
#include "ui/click_sound.h"
#include "ui/palette.h"
#include "ui/runner.h"

namespace velka {
namespace {

constexpr int screen_particles = 140;
constexpr float launch_hover_seconds = 0.09f;
constexpr float gear_hover_seconds = 0.12f;

// The central area R and its centre C.
struct Area {
  ImVec2 min;
  ImVec2 max;
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  ImVec2 centre() const { return (min + max) * 0.5f; }
};

// What one frame draws with: the area, the painter, the animation time and frame time.
struct Frame {
  Area area;
  ImDrawList& list;
  float t;
  float dt;
};

ImU32 white(float opacity) {
  const auto alpha = static_cast<int>(std::floor(255.0f * std::clamp(opacity, 0.0f, 1.0f) + 0.5f));
  return IM_COL32(255, 255, 255, alpha);
}

ImU32 with_alpha(ImU32 opaque, std::uint8_t alpha) {
  return (opaque & ~IM_COL32_A_MASK) | (static_cast<ImU32>(alpha) << IM_COL32_A_SHIFT);
}

void draw_centred_text(ImDrawList& list, ImFont* font, float size, ImVec2 centre, ImU32 colour,
                       std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end);
  list.AddText(font, size, centre - extent * 0.5f, colour, begin, end);
}

// Gradient, picture darkened a little, particles and the shading of both side edges.
void draw_backdrop(const BackgroundPicture& background, const Frame& frame, int particles) {
  const Area& area = frame.area;
  if (!background.covers_its_area()) {
    draw_color_mesh(frame.list, area.min, area.max, IM_COL32(66, 69, 76, 255),
                    IM_COL32(38, 40, 45, 255));
  }
  if (background.texture()) {
    draw_background_picture(background, area.min, area.max);
    frame.list.AddRectFilled(area.min, area.max, with_alpha(ui::palette::background, 63));
  }
  ember_particles(frame.list, area.min, area.max, frame.t, particles);
  // The inner edges fade to the same colour at alpha 0, so the band has no dark fringe.
  const ImU32 edge = ui::premultiplied(4, 4, 5, 80);
  const ImU32 clear = with_alpha(edge, 0);
  const float band = 0.18f * area.width();
  frame.list.AddRectFilledMultiColor(area.min, ImVec2(area.min.x + band, area.max.y), edge, clear,
                                     clear, edge);
  frame.list.AddRectFilledMultiColor(ImVec2(area.max.x - band, area.min.y), area.max, clear, edge,
                                     edge, clear);
}

// --- launch button -------------------------------------------------------------------

std::array<ImVec2, 5> chamfered_rect(ImVec2 min, ImVec2 max, float chamfer) {
  return {min, ImVec2(max.x, min.y), ImVec2(max.x, max.y - chamfer),
          ImVec2(max.x - chamfer, max.y), ImVec2(min.x, max.y)};
}

bool hovered_at(ImVec2 min, ImVec2 max) {
  return ImGui::IsMouseHoveringRect(min, max) && ImGui::IsWindowHovered();
}

// Draws the button and reports whether it was clicked while enabled.
bool launch_button(const HomeScreenParts& home, ui::UiContext& ctx, const Frame& frame) {
  const Area& area = frame.area;
  const ImVec2 centre = area.centre();
  const ButtonSize size = launch_button_size(area.width(), area.height());
  const ImVec2 half(size.width / 2, size.height / 2);
  const LaunchButtonFace face = launch_button_face(
      home.install.state(), home.install.install_busy(), home.launch.can_stop_game());

  ImGui::SetCursorScreenPos(centre - half);
  const bool clicked = ImGui::InvisibleButton("##launch", half * 2.0f) && face.enabled;
  const bool hovered = face.enabled && hovered_at(centre - half, centre + half);
  const bool held = face.enabled && hovered && ImGui::IsMouseDown(ImGuiMouseButton_Left);
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

  float& hover = home.animation.launch_hover;
  hover = step_towards(hover, hovered ? 1.0f : 0.0f, frame.dt / launch_hover_seconds);
  const float e = smoothstep(hover);
  const float scale = (held ? 0.97f : 1.0f) + 0.02f * e;
  const ImVec2 min = centre - half * scale;
  const ImVec2 max = centre + half * scale;
  const float chamfer = 0.24f * (max.y - min.y);

  for (int i = 1; i <= 4; ++i) {
    const float d = 5.0f * static_cast<float>(i) * (0.6f + 0.4f * e);
    const float k = chamfer + 3.0f * static_cast<float>(i);
    const ImVec2 grown(d, d);
    const auto glow = chamfered_rect(min - grown, max + grown, k);
    frame.list.AddConvexPolyFilled(glow.data(), static_cast<int>(glow.size()),
                                   white((0.025f + 0.085f * e) / static_cast<float>(i)));
  }
  const auto body = chamfered_rect(min, max, chamfer);
  frame.list.AddConvexPolyFilled(body.data(), static_cast<int>(body.size()),
                                 white(face.enabled ? 0.07f + 0.89f * e : 0.04f));
  frame.list.AddPolyline(body.data(), static_cast<int>(body.size()),
                         IM_COL32(255, 255, 255, face.enabled ? 242 : 89), ImDrawFlags_Closed,
                         2.0f + e);

  const float label_size = std::min(0.46f * (max.y - min.y), 64.0f);
  // The label grows and shrinks with the button; its glyphs come from the font of the
  // resting size, scaled, so the animation asks for no new font size on every frame.
  const float resting_label_size = std::min(0.46f * size.height, 64.0f);
  const ImU32 label_colour =
      face.enabled ? IM_COL32(static_cast<int>(255 - 221 * e), static_cast<int>(255 - 219 * e),
                              static_cast<int>(255 - 214 * e), 255)
                   : IM_COL32(255, 255, 255, 128);
  draw_centred_text(frame.list, ctx.font(ui::FontFamily::title, resting_label_size),
                    label_size, ImVec2(centre.x, (min.y + max.y) / 2 + 2), label_colour,
                    tr(home.shared.language(), face.label));
  return clicked;
}

void draw_caption_and_bar(const HomeScreenParts& home, ui::UiContext& ctx, const Frame& frame) {
  const ImVec2 centre = frame.area.centre();
  const ButtonSize size = launch_button_size(frame.area.width(), frame.area.height());
  const float left = centre.x - size.width / 2;
  const float right = centre.x + size.width / 2;
  const float bottom = centre.y + size.height / 2;

  const InstallProgress& progress = home.install.progress();
  const bool busy = home.install.install_busy();
  const auto& prestart = home.launch.session().prestart;
  const CaptionFacts facts{
      .state = home.install.state(),
      .install_busy = busy,
      .stage = busy ? progress.stage() : std::string(),
      .done = progress.done.load(),
      .total = progress.total.load(),
      .game_handed_off = home.launch.can_stop_game(),
      .prestarted = prestart.has_value(),
      .prestart_ready = prestart && prestart->ready_seen,
  };
  if (const auto caption = launch_caption(home.shared.language(), facts)) {
    draw_centred_text(frame.list, ctx.font(ui::FontFamily::mono, 15.0f), 15.0f,
                      ImVec2(centre.x, bottom + 30), IM_COL32(255, 255, 255, 179), *caption);
  }
  if (!busy) return;
  frame.list.AddRectFilled(ImVec2(left, bottom + 48), ImVec2(right, bottom + 51),
                           IM_COL32(255, 255, 255, 56));
  const float share = std::min(static_cast<float>(facts.done) /
                                   static_cast<float>(std::max<std::size_t>(facts.total, 1)),
                               1.0f);
  frame.list.AddRectFilled(ImVec2(left, bottom + 48),
                           ImVec2(left + share * (right - left), bottom + 51),
                           IM_COL32(255, 255, 255, 255));
}

// --- gear button -----------------------------------------------------------------------

constexpr float tooth_root = 11.96f;
constexpr float tooth_tip = 15.64f;
constexpr float orbit_radius = 21.62f;

std::array<ImVec2, 56> gear_outline(ImVec2 centre, float phi) {
  const auto at = [centre](float radius, float angle) {
    return centre + ImVec2(std::cos(angle), std::sin(angle)) * radius;
  };
  constexpr float quarter = std::numbers::pi_v<float> / 4;
  std::array<ImVec2, 56> points{};
  std::size_t n = 0;
  for (int j = 0; j < 8; ++j) {
    const float a = static_cast<float>(j) * quarter + phi;
    points[n++] = at(tooth_root, a - 0.163363f);
    points[n++] = at(tooth_tip, a - 0.125664f);
    points[n++] = at(tooth_tip, a + 0.125664f);
    points[n++] = at(tooth_root, a + 0.163363f);
    for (const float f : {0.25f, 0.5f, 0.75f}) {
      points[n++] = at(tooth_root, a + 0.163363f + f * (quarter - 2 * 0.163363f));
    }
  }
  return points;
}

void draw_gear_orbit(ImDrawList& list, ImVec2 centre, float t, ImU32 colour) {
  constexpr float third = 2 * std::numbers::pi_v<float> / 3;
  constexpr float span = third - 0.55f;
  for (int j = 0; j < 3; ++j) {
    const float start = static_cast<float>(j) * third - 0.7f * t;
    std::array<ImVec2, 21> arc{};
    for (int n = 0; n <= 20; ++n) {
      const float angle = start + span * static_cast<float>(n) / 20;
      arc[n] = centre + ImVec2(std::cos(angle), std::sin(angle)) * orbit_radius;
    }
    list.AddPolyline(arc.data(), static_cast<int>(arc.size()), colour, ImDrawFlags_None, 1.2f);
    const float tick = start + span + 0.275f;
    const ImVec2 direction(std::cos(tick), std::sin(tick));
    list.AddLine(centre + direction * 18.12f, centre + direction * 25.12f, colour, 1.2f);
  }
}

// Draws the gear at the top right; true when it was clicked.
bool gear_button(HomeAnimation& animation, const Frame& frame) {
  const ImVec2 centre(frame.area.max.x - 46, frame.area.min.y + 46);
  const ImVec2 half(32, 32);
  ImGui::SetCursorScreenPos(centre - half);
  const bool clicked = ImGui::InvisibleButton("##gear", half * 2.0f);
  const bool hovered = hovered_at(centre - half, centre + half);
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  float& hover = animation.gear_hover;
  hover = step_towards(hover, hovered ? 1.0f : 0.0f, frame.dt / gear_hover_seconds);
  const float s = smoothstep(hover);
  const ImU32 main = white(0.3f + 0.62f * s);
  const auto outline = gear_outline(centre, frame.t * (0.5f + 1.1f * s));
  const int count = static_cast<int>(outline.size());
  if (s > 0.01f) {
    frame.list.AddPolyline(outline.data(), count, white(std::min(0.1f * s, 1.0f)),
                           ImDrawFlags_Closed, 5.0f);
    frame.list.AddCircle(centre, orbit_radius, white(std::min(0.05f * s, 1.0f)), 0, 5.0f);
  }
  frame.list.AddPolyline(outline.data(), count, main, ImDrawFlags_Closed, 1.6f);
  frame.list.AddCircle(centre, 5.06f, main, 0, 1.6f);
  frame.list.AddCircleFilled(centre, 1.61f, main);
  draw_gear_orbit(frame.list, centre, frame.t, white(0.8f * (0.3f + 0.62f * s)));
  return clicked;
}

// Enter and Space press the launch button, but not while the player types into a field or
// an overlay in front of the screens has the keyboard.
bool launch_keys_pressed(ui::UiContext& ctx) {
  if (ImGui::GetIO().WantTextInput) return false;
  const ImGuiWindow* focused = GImGui->NavWindow;
  if (focused && focused->RootWindow != ImGui::GetCurrentWindow()->RootWindow) return false;
  return key_pressed(ctx, {ImGuiKey_Enter, ImGuiKey_KeyPadEnter, ImGuiKey_Space});
}

Frame frame_over(const ScreenArea& area) {
  return {.area = {area.min, area.max},
          .list = *ImGui::GetWindowDrawList(),
          .t = area.t,
          .dt = area.dt};
}

// --- LOADING screen --------------------------------------------------------------------

void draw_spinner(ImDrawList& list, ImVec2 centre, float t) {
  constexpr int ticks = 36;
  for (int i = 0; i < ticks; ++i) {
    const float u = static_cast<float>(i) / ticks;
    const float angle = u * 2 * std::numbers::pi_v<float> + 2.4f * t;
    const ImVec2 direction(std::cos(angle), std::sin(angle));
    const ImU32 base = u > 0.86f ? ui::palette::heading_accent : IM_COL32(90, 162, 255, 255);
    const auto alpha = static_cast<std::uint8_t>(std::lround(255.0f * (0.06f + 0.94f * u * u)));
    if (alpha == 0) continue;
    list.AddLine(centre + direction * 39.0f, centre + direction * 46.0f, with_alpha(base, alpha),
                 3.0f);
  }
}

float loading_progress(const LoadingScreenParts& loading) {
  const auto& prestart = loading.launch.session().prestart;
  LoadingFacts facts{.estimate_ms = loading.startup_estimate_ms};
  if (prestart) {
    facts.prestarted = true;
    facts.ready = prestart->ready_seen;
    facts.since_spawn =
        std::chrono::duration_cast<std::chrono::milliseconds>(loading.now - prestart->spawned_at);
  }
  return loading_fraction(facts);
}

}  // namespace

void draw_color_mesh(ImDrawList& list, ImVec2 top_left, ImVec2 bottom_right, ImU32 top,
                     ImU32 bottom) {
  list.AddRectFilledMultiColor(top_left, bottom_right, top, top, bottom, bottom);
}

void ember_particles(ImDrawList& list, ImVec2 top_left, ImVec2 bottom_right, float t, int count) {
  const float height = bottom_right.y - top_left.y + 20;
  const float width = bottom_right.x - top_left.x;
  for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(std::max(count, 0)); ++k) {
    std::uint32_t h = (k * 0x9E3779B1u) ^ 0x5EED1234u;
    h ^= h >> 15;
    const std::uint32_t e = h * 0x2C1B3C6Du;
    const std::uint32_t f = e ^ (e >> 12);
    const float a = static_cast<float>(f & 0xFFFFu) / 65535.0f;
    const float b = static_cast<float>((f >> 8) & 0xFFFFu) / 65535.0f;
    const bool large = (e & 0x03000000u) == 0;
    const float half = large ? 2.0f : ((e >> 26) & 1u) == 0 ? 1.0f : 1.5f;
    const float speed = static_cast<float>((f >> 16) & 0x1Fu) + (large ? 70.0f : 38.0f);
    const float y = top_left.y + std::fmod(b * height + speed * t, height) - 10;
    const float sway = static_cast<float>(((e >> 20) & 7u) + 4);
    const float x = top_left.x + a * width + sway * std::sin(6.283f * b + (b + 0.6f) * t);
    const float opacity = static_cast<float>((f >> 12) & 0xFu) / 15.0f * 0.5f + 0.45f;
    list.AddRectFilled(ImVec2(x - half, y - half), ImVec2(x + half, y + half), white(opacity));
  }
}

void draw_home_screen(const HomeScreenParts& home, ui::UiContext& ctx,
                      const ScreenArea& screen_area) {
  const Frame frame = frame_over(screen_area);
  draw_backdrop(home.background, frame, screen_particles);
  const bool launch_clicked = launch_button(home, ctx, frame);
  draw_caption_and_bar(home, ctx, frame);
  if (gear_button(home.animation, frame)) {
    ui::play_click();
    home.screens.open_settings();
  }
  if (home.shared.status) {
    draw_status_beside_launch(ctx, *home.shared.status, home.now, frame.area.min, frame.area.max);
  }
  const bool enabled = launch_button_face(home.install.state(), home.install.install_busy(),
                                          home.launch.can_stop_game())
                           .enabled;
  if (enabled && (launch_clicked || launch_keys_pressed(ctx))) home.launch.press_launch();
}

void draw_loading_screen(const LoadingScreenParts& loading, ui::UiContext& ctx,
                         const ScreenArea& screen_area) {
  const Frame frame = frame_over(screen_area);
  const Area& area = frame.area;
  const ImVec2 centre = area.centre();
  if (!loading.background.covers_its_area()) {
    frame.list.AddRectFilled(area.min, area.max, ui::palette::background);
  }
  draw_background_picture(loading.background, area.min, area.max);
  draw_color_mesh(frame.list, area.min, area.max, ui::premultiplied(2, 3, 9, 89),
                  ui::premultiplied(0, 0, 1, 12));
  ember_particles(frame.list, area.min, area.max, frame.t, screen_particles);
  draw_spinner(frame.list, ImVec2(centre.x, centre.y - 30), frame.t);

  const UiLanguage language = loading.language;
  draw_centred_text(frame.list, ctx.font(ui::FontFamily::title, 26.0f), 26.0f,
                    ImVec2(centre.x, centre.y + 56), ui::palette::bright_text,
                    tr(language, MessageId::loading));
  const float p = loading_progress(loading);
  const float bar = std::min(area.width() / 2, 380.0f);
  const ImVec2 bar_min(centre.x - bar / 2, centre.y + 86);
  {
    // The track is the accent at alpha 63, premultiplied in linear light.
    const ui::PremultipliedDrawing premultiplied(frame.list);
    frame.list.AddRectFilled(bar_min, bar_min + ImVec2(bar, 3), IM_COL32(20, 62, 136, 63));
  }
  frame.list.AddRectFilled(bar_min, bar_min + ImVec2(bar * p, 3), ui::palette::heading_accent);
  draw_centred_text(frame.list, ctx.font(ui::FontFamily::mono, 15.0f), 15.0f,
                    ImVec2(centre.x, centre.y + 111), ui::palette::label_text, percent_text(p));
  draw_centred_text(frame.list, ctx.font(ui::FontFamily::mono, 13.0f), 13.0f,
                    ImVec2(centre.x, area.max.y - 30), ui::palette::muted_text,
                    tr(language, MessageId::esc_to_cancel));
  if (key_pressed(ctx, {ImGuiKey_Escape})) loading.launch.cancel_loading();
}

}  // namespace velka
