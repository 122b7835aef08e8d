#include "ui/window_shadows.h"

#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace velka::ui {
namespace {

// Keeps the fade from crossing itself on a caster thinner than the blur.
constexpr float narrowest_core = 0.1f;

bool is_shown(const ImGuiWindow& window) {
  return window.Active && !window.Hidden && !window.IsFallbackWindow;
}

std::vector<ImGuiWindow*> shadow_casters() {
  std::vector<ImGuiWindow*> casters;
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (is_shown(*window) && shadow_of(*window)) casters.push_back(window);
  }
  return casters;
}

// A window over the whole display that takes no input and never comes to the front.
void begin_shadow_layer(ImGuiID caster) {
  char name[32];
  std::snprintf(name, sizeof name, "##shadow_%08X", caster);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
  constexpr ImGuiWindowFlags flags =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoBackground |
      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
      ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;
  ImGui::Begin(name, nullptr, flags);
  ImGui::PopStyleVar();
}

}  // namespace

// ImGui's filled shapes fade their edge over the draw list's fringe, centred on the outline;
// a fringe as wide as the blur is exactly the linear fade wanted.
void draw_shadow(ImDrawList& draw_list, ImVec2 min, ImVec2 max, const Shadow& shadow) {
  const ImVec2 size = max - min;
  const float blur = std::clamp(std::min(size.x, size.y) - narrowest_core, 0.f, shadow.blur);
  const float fringe = draw_list._FringeScale;
  const ImDrawListFlags flags = draw_list.Flags;
  draw_list._FringeScale = blur;
  draw_list.Flags |= ImDrawListFlags_AntiAliasedFill;
  draw_list.PathRect(min + shadow.offset, max + shadow.offset, blur / 2.f);
  draw_list.PathFillConvex(shadow.colour);
  draw_list._FringeScale = fringe;
  draw_list.Flags = flags;
}

// Child windows, sub-menus among them, are drawn together with their parent, so a layer of
// their own cannot go between the two; they cast no shadow.
std::optional<Shadow> shadow_of(const ImGuiWindow& window) {
  const ImGuiWindowFlags flags = window.Flags;
  if (flags & ImGuiWindowFlags_ChildWindow) return std::nullopt;
  if (flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip)) return popup_shadow;
  if (flags & ImGuiWindowFlags_NoTitleBar) return std::nullopt;
  return window_shadow;
}

void draw_window_shadows() {
  for (ImGuiWindow* caster : shadow_casters()) {
    begin_shadow_layer(caster->ID);
    ImGuiWindow* layer = ImGui::GetCurrentWindow();
    layer->DrawList->PushClipRectFullScreen();
    draw_shadow(*layer->DrawList, caster->Pos, caster->Pos + caster->Size, *shadow_of(*caster));
    layer->DrawList->PopClipRect();
    ImGui::End();
    ImGui::BringWindowToDisplayBehind(layer, caster);
  }
}

}  // namespace velka::ui
