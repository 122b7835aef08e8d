#include "ui/theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/message_catalog.h"
#include "ui/palette.h"
#include "widgets_test_support.h"

namespace velka::ui {
namespace {

ImU32 colour(const ImGuiStyle& style, ImGuiCol slot) {
  return ImGui::ColorConvertFloat4ToU32(style.Colors[slot]);
}

TEST(Theme, HeadingFamilyIsSemiboldOnlyForCyrillicLetters) {
  const std::vector<std::pair<std::string, FontFamily>> cases = {
      {"Options", FontFamily::mono},      {"", FontFamily::mono},
      {"Café über ñ", FontFamily::mono},   // Latin-1: C3 lead bytes
      {"Ω Greek", FontFamily::mono},       // U+03A9, just below the block
      {"\xD4\x80", FontFamily::mono},      // U+0500, just above it
      {"\xD0\x80", FontFamily::semibold},  // U+0400, its first letter
      {"\xD3\xBF", FontFamily::semibold},  // U+04FF, its last
      {"Аккаунт", FontFamily::semibold},  {"Options: Ё", FontFamily::semibold},
      {"Ї", FontFamily::semibold},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(heading_label_family(text), expected) << text;
  }
}

TEST(Theme, CatalogHeadingsTakeTheirFamilyFromTheLanguage) {
  for (const UiLanguage language : all_ui_languages) {
    const FontFamily expected = is_cyrillic(language) ? FontFamily::semibold : FontFamily::mono;
    for (const MessageId heading : {MessageId::options, MessageId::account}) {
      EXPECT_EQ(heading_label_family(tr(language, heading)), expected)
          << language_code(language) << ' ' << tr(language, heading);
    }
  }
}

TEST(Theme, HeadingLabelIsCyanAt14InItsFamily) {
  const std::vector<std::pair<std::string, FontFamily>> cases = {{"Options", FontFamily::mono},
                                                                 {"Аккаунт", FontFamily::semibold}};
  for (const auto& [text, family] : cases) {
    test::HeadlessImGui imgui;
    test::FakeUiContext ctx;
    imgui.frame({}, [&] {
      ImDrawList* draw_list = ImGui::GetWindowDrawList();
      const int start = draw_list->VtxBuffer.Size;
      draw_heading_label(ctx, text);
      ASSERT_GT(draw_list->VtxBuffer.Size, start) << text;
      for (int i = start; i < draw_list->VtxBuffer.Size; ++i) {
        EXPECT_EQ(draw_list->VtxBuffer[i].col, palette::heading_accent) << text;
      }
    });
    ASSERT_FALSE(ctx.fonts_requested.empty()) << text;
    for (const auto& request : ctx.fonts_requested) {
      EXPECT_EQ(request.family, family) << text;
      EXPECT_EQ(request.size, 14.f) << text;
    }
  }
}

TEST(Theme, ColoursMapOntoImGuiSlots) {
  const ImGuiStyle style = base_style();
  const std::vector<std::pair<ImGuiCol, ImU32>> cases = {
      {ImGuiCol_Text, IM_COL32(245, 248, 255, 255)},
      {ImGuiCol_WindowBg, IM_COL32(8, 15, 34, 255)},
      {ImGuiCol_PopupBg, IM_COL32(8, 15, 34, 255)},
      {ImGuiCol_Border, IM_COL32(60, 60, 60, 255)},
      {ImGuiCol_FrameBg, IM_COL32(13, 25, 56, 255)},
      {ImGuiCol_FrameBgHovered, IM_COL32(22, 44, 96, 255)},
      {ImGuiCol_FrameBgActive, IM_COL32(47, 123, 255, 255)},
      {ImGuiCol_Button, IM_COL32(13, 25, 56, 255)},
      {ImGuiCol_ButtonHovered, IM_COL32(22, 44, 96, 255)},
      {ImGuiCol_ButtonActive, IM_COL32(47, 123, 255, 255)},
      {ImGuiCol_Header, IM_COL32(47, 123, 255, 255)},
      {ImGuiCol_HeaderHovered, IM_COL32(22, 44, 96, 255)},
      {ImGuiCol_HeaderActive, IM_COL32(47, 123, 255, 255)},
      {ImGuiCol_TextSelectedBg, IM_COL32(47, 123, 255, 255)},
      {ImGuiCol_CheckMark, IM_COL32(245, 248, 255, 255)},
      {ImGuiCol_SliderGrab, IM_COL32(245, 248, 255, 255)},
      {ImGuiCol_TableRowBgAlt, IM_COL32(13, 25, 56, 255)},
      {ImGuiCol_ScrollbarBg, IM_COL32(13, 25, 56, 255)},
      {ImGuiCol_Separator, IM_COL32(38, 72, 140, 255)},
  };
  for (const auto& [slot, expected] : cases) {
    EXPECT_EQ(colour(style, slot), expected) << ImGui::GetStyleColorName(slot);
  }
}

TEST(Theme, SpacingCornersAndStrokes) {
  const ImGuiStyle style = base_style();
  EXPECT_EQ(style.ItemSpacing.x, 10.f);
  EXPECT_EQ(style.ItemSpacing.y, 10.f);
  EXPECT_EQ(style.FramePadding.x, 14.f);
  EXPECT_EQ(style.FramePadding.y, 8.f);
  for (const float rounding :
       {style.WindowRounding, style.ChildRounding, style.PopupRounding, style.FrameRounding,
        style.ScrollbarRounding, style.GrabRounding, style.TabRounding}) {
    EXPECT_EQ(rounding, 0.f);
  }
  EXPECT_EQ(style.WindowBorderSize, 1.f);
  EXPECT_EQ(style.PopupBorderSize, 1.f);
}

TEST(Theme, EverythingElseKeepsTheDarkTheme) {
  const ImGuiStyle dark;
  const ImGuiStyle style = base_style();
  for (const ImGuiCol slot :
       {ImGuiCol_TitleBg, ImGuiCol_TitleBgActive, ImGuiCol_Tab, ImGuiCol_ModalWindowDimBg,
        ImGuiCol_PlotLines, ImGuiCol_NavHighlight, ImGuiCol_TextDisabled}) {
    EXPECT_EQ(colour(style, slot), colour(dark, slot)) << ImGui::GetStyleColorName(slot);
  }
  EXPECT_EQ(style.WindowPadding.x, dark.WindowPadding.x);
  EXPECT_EQ(style.WindowPadding.y, dark.WindowPadding.y);
  EXPECT_EQ(style.ItemInnerSpacing.x, dark.ItemInnerSpacing.x);
  EXPECT_EQ(style.IndentSpacing, dark.IndentSpacing);
  EXPECT_EQ(style.ScrollbarSize, dark.ScrollbarSize);
  EXPECT_EQ(style.GrabMinSize, dark.GrabMinSize);
}

TEST(Theme, ApplyingSetsTheCurrentWindowsStyle) {
  test::HeadlessImGui imgui;
  test::FakeUiContext ctx;
  apply_base_style(ctx);
  EXPECT_EQ(colour(ImGui::GetStyle(), ImGuiCol_WindowBg), palette::overlay_fill);
  EXPECT_EQ(ImGui::GetStyle().ItemSpacing.x, 10.f);
}

TEST(Theme, PremultipliedColoursBecomeStraightAlpha) {
  struct Case {
    std::uint8_t r, g, b, a;
    ImU32 expected;
  };
  const std::vector<Case> cases = {
      {179, 179, 179, 179, IM_COL32(255, 255, 255, 179)},
      {0, 0, 0, 96, IM_COL32(0, 0, 0, 96)},
      {10, 20, 30, 255, IM_COL32(10, 20, 30, 255)},
      {50, 25, 0, 100, IM_COL32(128, 64, 0, 100)},
      {200, 0, 0, 100, IM_COL32(255, 0, 0, 100)},  // brighter than its alpha: capped
      {30, 30, 30, 0, IM_COL32(0, 0, 0, 0)},
  };
  for (const auto& [r, g, b, a, expected] : cases) {
    EXPECT_EQ(premultiplied(r, g, b, a), expected) << +r << ',' << +g << ',' << +b << ',' << +a;
  }
}

}  // namespace
}  // namespace velka::ui
