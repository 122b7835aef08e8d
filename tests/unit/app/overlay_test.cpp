#include "app/overlay.h"

#include <gtest/gtest.h>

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
