#include "ui/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// What one call drew into the frame's window: every vertex it added.
std::vector<ImDrawVert> drawn_by(const std::function<void()>& draw) {
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  const int start = draw_list->VtxBuffer.Size;
  draw();
  return {draw_list->VtxBuffer.begin() + start, draw_list->VtxBuffer.end()};
}

bool drawn_in(const std::vector<ImDrawVert>& vertices, ImU32 colour) {
  return std::ranges::any_of(vertices, [&](const ImDrawVert& v) { return v.col == colour; });
}

// The theme's values as the player sees them: stock ImGui widgets drawn with the base style,
// at rest, under the pointer and held down.
TEST(Theme, StockWidgetsAreDrawnInTheThemesColoursInEveryState) {
  test::HeadlessImGui imgui;
  ImGui::GetStyle() = base_style();
  const ImU32 text = IM_COL32(245, 248, 255, 255);
  const ImU32 weak_fill = IM_COL32(13, 25, 56, 255);
  const ImU32 hovered_fill = IM_COL32(22, 44, 96, 255);
  const ImU32 pressed_fill = IM_COL32(47, 123, 255, 255);
  const ImU32 window_fill = IM_COL32(8, 15, 34, 255);
  const ImU32 window_stroke = IM_COL32(60, 60, 60, 255);

  test::ItemRect button{};
  imgui.frame({}, [&] {
    ImGui::Button("Play");
    button = test::ItemRect::last();
  });
  const std::vector<std::pair<test::Pointer, ImU32>> states = {
      {{}, weak_fill},
      {{button.centre(), false}, hovered_fill},
      {{button.centre(), true}, pressed_fill}};
  for (const auto& [pointer, fill] : states) {
    imgui.frame(pointer, [&] {
      const auto vertices = drawn_by([] { ImGui::Button("Play"); });
      ASSERT_FALSE(vertices.empty());
      EXPECT_EQ(vertices.front().col, fill) << "pressed " << pointer.pressed;
      EXPECT_TRUE(drawn_in(vertices, text)) << "the label in the text colour";
    });
  }

  imgui.frame({}, [&] {
    const auto field = drawn_by([] {
      static char typed[8] = "";
      ImGui::InputText("##field", typed, sizeof typed);
    });
    ASSERT_FALSE(field.empty());
    EXPECT_EQ(field.front().col, weak_fill) << "text-field background";
    const auto selected = drawn_by([] { ImGui::Selectable("row", true); });
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.front().col, pressed_fill) << "selection fill";
    const auto check = drawn_by([] {
      static bool on = true;
      ImGui::Checkbox("##on", &on);
    });
    EXPECT_TRUE(drawn_in(check, text)) << "check mark in the foreground stroke";
  });

  // The window's own fill and stroke, from the last frame's draw data.
  ImDrawData* draw_data = ImGui::GetDrawData();
  ASSERT_TRUE(draw_data && draw_data->CmdListsCount > 0);
  const ImDrawList& list = *draw_data->CmdLists[0];
  const std::vector<ImDrawVert> window(list.VtxBuffer.begin(), list.VtxBuffer.end());
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(window.front().col, window_fill);
  EXPECT_TRUE(drawn_in(window, window_stroke));
}

// Spacing and corners as laid out and drawn: 10 between items both ways, buttons padded
// 14 by 8, frames with square corners.
TEST(Theme, ItemsAreSpacedPaddedAndSquare) {
  test::HeadlessImGui imgui;
  ImGui::GetStyle() = base_style();
  imgui.frame({}, [&] {
    const ImVec2 label = ImGui::CalcTextSize("Play");
    std::vector<ImDrawVert> frame;
    frame = drawn_by([] { ImGui::Button("Play"); });
    const test::ItemRect first = test::ItemRect::last();
    EXPECT_EQ(first.width(), label.x + 2 * 14.f);
    EXPECT_EQ(first.height(), label.y + 2 * 8.f);
    ASSERT_GE(frame.size(), 4u);
    // A square frame is one quad whose first and third corners are the item's own.
    EXPECT_EQ(frame[0].pos.x, first.min.x);
    EXPECT_EQ(frame[0].pos.y, first.min.y);
    EXPECT_EQ(frame[2].pos.x, first.max.x);
    EXPECT_EQ(frame[2].pos.y, first.max.y);

    ImGui::SameLine();
    ImGui::Button("Stop");
    EXPECT_EQ(test::ItemRect::last().min.x, first.max.x + 10.f) << "across";
    ImGui::Button("Quit");
    EXPECT_EQ(test::ItemRect::last().min.y, first.max.y + 10.f) << "down";
  });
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
