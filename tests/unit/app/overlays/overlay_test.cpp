#include "app/overlays/overlay.h"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <set>

#include "ui/widgets.h"
#include "unit/ui/widgets_test_support.h"

namespace velka {
namespace {

using ui::test::HeadlessImGui;
using ui::test::ItemRect;

TEST(ModalBackdrop, NothingBeneathItTakesAClick) {
  for (const bool with_backdrop : {false, true}) {
    HeadlessImGui imgui;
    ui::test::FakeUiContext ctx;
    ItemRect button{};
    imgui.frame({}, [&] {
      ui::sound_button(ctx, "Under", 120.f, 32.f);
      button = ItemRect::last();
    });
    const auto clicks = imgui.click(button.centre(), [&] {
      const bool clicked = ui::sound_button(ctx, "Under", 120.f, 32.f);
      if (with_backdrop) modal_backdrop();
      return clicked;
    });
    EXPECT_EQ(clicks.back(), !with_backdrop) << (with_backdrop ? "with" : "without");
  }
}

// Two overlays, each laying the backdrop first: the one shared layer stays beneath both, and
// the overlay drawn last lies on top.
TEST(ModalBackdrop, StaysBeneathEveryOverlayOfTheFrame) {
  HeadlessImGui imgui;
  const auto position = [](const char* name) {
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    return window ? ImGui::FindWindowDisplayIndex(const_cast<ImGuiWindow*>(window)) : -1;
  };
  for (int frame = 0; frame < 3; ++frame) {
    imgui.frame({}, [&] {
      for (const char* overlay : {"##first", "##second"}) {
        modal_backdrop();
        begin_overlay_window(overlay, 100.f, 10.f);
        ImGui::Dummy(ImVec2(100, 20));
        end_overlay_window();
      }
    });
    EXPECT_LT(position("widgets"), position("##modal_backdrop")) << frame;
    EXPECT_LT(position("##modal_backdrop"), position("##first")) << frame;
    EXPECT_LT(position("##first"), position("##second")) << frame;
  }
}

TEST(InfoRows, RequestTheLabelAndValueFaces) {
  HeadlessImGui imgui;
  ui::test::FakeUiContext ctx;
  imgui.frame({}, [&] { draw_info_rows(ctx, {{"CPU", "8 threads"}, {"GPU", "llvmpipe"}}); });
  std::set<std::pair<ui::FontFamily, float>> faces;
  for (const auto& request : ctx.fonts_requested) faces.insert({request.family, request.size});
  const std::set<std::pair<ui::FontFamily, float>> expected = {
      {ui::FontFamily::semibold, 13.f}, {ui::FontFamily::proportional, 13.f}};
  EXPECT_EQ(faces, expected);
}

}  // namespace
}  // namespace velka
