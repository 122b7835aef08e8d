/*
 * Shared pieces for modal overlays: a full-viewport backdrop that dims and catches the pointer, a
 * begin/end pair that opens the centred overlay window, and a two-column label/value table.
 * begin_overlay_window pushes four style vars and two colours, and end_overlay_window pops exactly
 * those. Each begin therefore needs one end in the same frame, with any pushes made between them
 * already popped.
 */
#include "app/overlays/overlay.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "ui/palette.h"
#include "ui/widgets.h"

namespace velka {

void modal_backdrop() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  // The window's own background is transparent. The dimming is drawn by hand below at alpha 170 of
  // 255.
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_NoFocusOnAppearing;
  ImGui::Begin("##modal_backdrop", nullptr, flags);
  // Raised once a frame above the screens; each overlay that follows raises itself above it.
  // A second overlay's backdrop adds to the same layer and stays beneath the first overlay.
  ImGuiWindow* layer = ImGui::GetCurrentWindow();
  // BeginCount is 1 only on the frame's first Begin of this window. Later calls add to the same
  // layer without raising it above an overlay already drawn.
  if (layer->BeginCount == 1) ImGui::BringWindowToDisplayFront(layer);
  const ImVec2 bottom_right(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y);
  ImGui::GetWindowDrawList()->AddRectFilled(viewport->Pos, bottom_right, IM_COL32(0, 0, 0, 170));
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}

void begin_overlay_window(const char* id, float content_width, float margin) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // A pivot of 0.5 on both axes puts the window's centre, not its corner, at the viewport's
  // centre.
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // Only the width is fixed. A height of 0 lets AlwaysAutoResize follow what is drawn.
  ImGui::SetNextWindowContentSize(ImVec2(content_width, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin, margin));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ui::palette::overlay_fill);
  ImGui::PushStyleColor(ImGuiCol_Border, ui::palette::outline);
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_AlwaysAutoResize;
  ImGui::Begin(id, nullptr, flags);
  // Raised every frame so it stays above the backdrop, which was raised just before it.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
}

void end_overlay_window() {
  ImGui::End();
  // These counts must match the two colours and four vars pushed by begin_overlay_window.
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(4);
}

void draw_info_rows(ui::UiContext& ctx,
                    const std::vector<std::pair<std::string, std::string>>& rows) {
  constexpr ui::SizedFont label_font{ui::FontFamily::semibold, 13};
  constexpr ui::SizedFont value_font{ui::FontFamily::proportional, 13};
  // The labels keep their width; the values take the rest and wrap within it.
  float label_width = 0;
  for (const auto& row : rows) {
    // The widest label fixes the first column's width.
    label_width = std::max(label_width, ui::text_size(ctx, label_font, row.first).x);
  }
  // On a false result, EndTable must not be called, so the function returns at once.
  if (!ImGui::BeginTable("##info_rows", 2, ImGuiTableFlags_RowBg)) return;
  // Rounded up so that a fractional label width does not clip the widest label.
  ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed, std::ceil(label_width));
  ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
  for (const auto& [label, value] : rows) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ui::styled_label(ctx, label, label_font, ui::palette::label_text);
    ImGui::TableNextColumn();
    ui::styled_label(ctx, value, value_font, ui::palette::bright_text);
  }
  ImGui::EndTable();
}

}  // namespace velka
