#include "app/overlay.h"

#include <imgui_internal.h>

#include "ui/palette.h"
#include "ui/widgets.h"

namespace velka {

void modal_backdrop() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_NoFocusOnAppearing;
  ImGui::Begin("##modal_backdrop", nullptr, flags);
  // Raised every frame above the screens; the overlay that follows raises itself above it.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  const ImVec2 bottom_right(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y);
  ImGui::GetWindowDrawList()->AddRectFilled(viewport->Pos, bottom_right, IM_COL32(0, 0, 0, 170));
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}

void draw_info_rows(ui::UiContext& ctx,
                    const std::vector<std::pair<std::string, std::string>>& rows) {
  if (!ImGui::BeginTable("##info_rows", 2, ImGuiTableFlags_RowBg)) return;
  for (const auto& [label, value] : rows) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ui::styled_label(ctx, label, {ui::FontFamily::semibold, 13}, ui::palette::label_text);
    ImGui::TableNextColumn();
    ui::styled_label(ctx, value, {ui::FontFamily::proportional, 13}, ui::palette::bright_text);
  }
  ImGui::EndTable();
}

}  // namespace velka
