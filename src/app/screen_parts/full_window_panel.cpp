#include "app/screen_parts/full_window_panel.h"

#include <cmath>

#include "ui/palette.h"

namespace velka {

void begin_full_window_panel(const char* id, ImVec2 inner_margin) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  // Rounded up: ImGui floors a window's size, and at a zoom that does not divide the
  // framebuffer evenly the last pixel column would show the clear colour.
  ImGui::SetNextWindowSize(ImVec2(std::ceil(viewport->Size.x), std::ceil(viewport->Size.y)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, inner_margin);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ui::palette::background);
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_NoBringToFrontOnFocus;
  ImGui::Begin(id, nullptr, flags);
}

void end_full_window_panel() {
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
}

}  // namespace velka
