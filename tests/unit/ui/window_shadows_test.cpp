/*
 * Tests shadow drawing in two layers. The first is draw_shadow's geometry, read back from the
 * foreground draw list as two boxes: one around the fully coloured vertices and one around the
 * fully transparent ones. The second is draw_window_shadows at the end of a real frame, which
 * should give pop-ups and titled windows a shadow window of their own and leave plain panels and
 * child windows without one. Shadow windows are found by name, "##shadow_" plus the caster's ID in
 * hex, and each must be rendered directly beneath its caster.
 */
#include "ui/window_shadows.h"

#include <gtest/gtest.h>
#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "widgets_test_support.h"

namespace velka::ui {
namespace {

struct Box {
  ImVec2 min{FLT_MAX, FLT_MAX};
  ImVec2 max{-FLT_MAX, -FLT_MAX};
  // The box starts inverted so the first add sets both corners; vertices counts what was added,
  // and zero means nothing matched.
  int vertices = 0;

  void add(ImVec2 point) {
    min = ImMin(min, point);
    max = ImMax(max, point);
    ++vertices;
  }
};

// The solid core and the faded rim of a shadow, each as the box around its vertices.
struct ShadowShape {
  Box core;
  Box rim;
};

// Drawn in a frame: ImGui sets up the arc tables that rounded shapes need in NewFrame.
ShadowShape shadow_shape(ImVec2 min, ImVec2 max, const Shadow& shadow) {
  // Each shape gets a fresh headless context, so no state carries over between cases.
  test::HeadlessImGui imgui;
  ShadowShape shape;
  imgui.frame({}, [&] {
    ImDrawList* draw_list = ImGui::GetForegroundDrawList();
    const int start = draw_list->VtxBuffer.Size;
    draw_shadow(*draw_list, min, max, shadow);
    for (int i = start; i < draw_list->VtxBuffer.Size; ++i) {
      const ImDrawVert& vertex = draw_list->VtxBuffer[i];
      // Vertices in the shadow's own colour make the solid core; the same colour with alpha
      // cleared marks the outer edge, where the shadow has faded out.
      if (vertex.col == shadow.colour) shape.core.add(vertex.pos);
      if (vertex.col == (shadow.colour & ~IM_COL32_A_MASK)) shape.rim.add(vertex.pos);
    }
  });
  return shape;
}

void expect_box(const Box& box, ImVec2 min, ImVec2 max, float tolerance, const std::string& what) {
  EXPECT_NEAR(box.min.x, min.x, tolerance) << what;
  EXPECT_NEAR(box.min.y, min.y, tolerance) << what;
  EXPECT_NEAR(box.max.x, max.x, tolerance) << what;
  EXPECT_NEAR(box.max.y, max.y, tolerance) << what;
}

TEST(WindowShadows, ThemeValues) {
  EXPECT_EQ(window_shadow.offset.x, 10.f);
  EXPECT_EQ(window_shadow.offset.y, 20.f);
  EXPECT_EQ(window_shadow.blur, 15.f);
  EXPECT_EQ(popup_shadow.offset.x, 6.f);
  EXPECT_EQ(popup_shadow.offset.y, 10.f);
  EXPECT_EQ(popup_shadow.blur, 8.f);
  // Both themes share one black at alpha 96.
  for (const Shadow& shadow : {window_shadow, popup_shadow}) {
    EXPECT_EQ(shadow.colour, IM_COL32(0, 0, 0, 96));
  }
}

TEST(WindowShadows, ShadowIsTheMovedRectangleFadingOverTheBlur) {
  struct Case {
    const char* name;
    ImVec2 min, max;
    Shadow shadow;
    float blur;       // as drawn
    float tolerance;  // ImGui rounds a thin rectangle's corners less, so they stick out a bit
  };
  const std::vector<Case> cases = {
      {"window", {100, 100}, {300, 200}, window_shadow, 15.f, 0.01f},
      {"pop-up", {40, 60}, {210, 300}, popup_shadow, 8.f, 0.01f},
      {"thinner than the blur", {100, 100}, {300, 104}, window_shadow, 3.9f, 0.2f},
  };
  for (const auto& [name, min, max, shadow, blur, tolerance] : cases) {
    const ShadowShape shape = shadow_shape(min, max, shadow);
    ASSERT_GT(shape.core.vertices, 0) << name;
    ASSERT_GT(shape.rim.vertices, 0) << name;
    // For the window case the core runs from (100,100) + (10,20) + 7.5 = (117.5,127.5) to
    // (302.5,212.5), and the rim runs from (102.5,112.5) to (317.5,227.5).
    const ImVec2 half(blur / 2.f, blur / 2.f);
    expect_box(shape.core, min + shadow.offset + half, max + shadow.offset - half, tolerance,
               std::string(name) + ": solid inside");
    expect_box(shape.rim, min + shadow.offset - half, max + shadow.offset + half, tolerance,
               std::string(name) + ": gone outside");
  }
}

// One frame with a plain panel, a titled window and an open pop-up; shadows drawn at its end.
class ShadowFrame : public ::testing::Test {
 protected:
  // Frames are begun here rather than through imgui_.frame, so the test places its own windows;
  // shadows are added after all windows and before Render.
  void frame(const std::function<void()>& windows) {
    ImGui::NewFrame();
    windows();
    draw_window_shadows();
    ImGui::Render();
  }

  static void panel() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted("panel");
    if (ImGui::BeginChild("scroll", ImVec2(200, 100))) ImGui::TextUnformatted("child");
    ImGui::EndChild();
    // Opening the pop-up every frame keeps it open across frames.
    ImGui::OpenPopup("choices");
    if (ImGui::BeginPopup("choices")) {
      ImGui::TextUnformatted("pop-up");
      ImGui::EndPopup();
    }
    ImGui::End();
  }

  static void titled_window() {
    ImGui::SetNextWindowPos(ImVec2(300, 200));
    ImGui::SetNextWindowSize(ImVec2(200, 150));
    ImGui::Begin("titled");
    ImGui::TextUnformatted("titled");
    ImGui::End();
  }

  // The names of the windows whose draw lists are rendered, bottom to top.
  static std::vector<std::string> drawn_windows() {
    std::vector<std::string> names;
    const ImDrawData* data = ImGui::GetDrawData();
    // Draw data lists its draw lists bottom to top, and each one is matched to the window that
    // owns it.
    for (int i = 0; i < data->CmdListsCount; ++i) {
      for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        if (window->DrawList == data->CmdLists[i]) names.emplace_back(window->Name);
      }
    }
    return names;
  }

  static const ImGuiWindow& window(const char* name_start) {
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
      // This is a prefix match because ImGui gives pop-ups and child windows generated names; the
      // first match in the context's window list wins.
      if (std::string_view(window->Name).starts_with(name_start)) return *window;
    }
    // Throwing makes the test fail when no such window exists.
    throw std::runtime_error(std::string("no window ") + name_start);
  }

  test::HeadlessImGui imgui_;
};

TEST_F(ShadowFrame, PopUpsAndTitledWindowsCastTheirShadowsPanelsAndChildrenNone) {
  // The panel last: a window appearing takes the focus, which would close the pop-up.
  const auto windows = [] {
    titled_window();
    panel();
  };
  frame(windows);
  // The shadow lookups below need the pop-up's second frame, since it stays hidden in its first.
  frame(windows);  // a pop-up is hidden in its first frame while ImGui measures it
  ASSERT_EQ(shadow_of(window("##Popup")).has_value(), true);
  EXPECT_EQ(shadow_of(window("##Popup"))->blur, popup_shadow.blur);
  ASSERT_EQ(shadow_of(window("titled")).has_value(), true);
  EXPECT_EQ(shadow_of(window("titled"))->blur, window_shadow.blur);
  EXPECT_FALSE(shadow_of(window("panel")).has_value());
  EXPECT_FALSE(shadow_of(window("panel/scroll")).has_value());

  const std::vector<std::string> drawn = drawn_windows();
  std::string order;
  for (const auto& name : drawn) order += name + "; ";
  const auto shadows = std::count_if(drawn.begin(), drawn.end(), [](const std::string& name) {
    return name.starts_with("##shadow_");
  });
  // Exactly two shadow windows are expected: the panel and its child cast none.
  EXPECT_EQ(shadows, 2) << "one for the titled window, one for the pop-up: " << order;
  for (const char* caster : {"titled", "##Popup"}) {
    const auto at = std::find(drawn.begin(), drawn.end(), std::string(window(caster).Name));
    ASSERT_NE(at, drawn.end()) << caster;
    ASSERT_NE(at, drawn.begin()) << caster;
    char own_shadow[32];
    // The shadow's name is "##shadow_" followed by the caster's ID as eight upper-case hex digits,
    // 17 characters plus the terminator.
    std::snprintf(own_shadow, sizeof own_shadow, "##shadow_%08X", window(caster).ID);
    // The entry just below the caster in draw order must be its own shadow.
    EXPECT_EQ(*(at - 1), own_shadow) << caster << " lies right on its shadow: " << order;
  }
}

TEST_F(ShadowFrame, AClosedPopUpLeavesNoShadow) {
  frame([] { panel(); });
  frame([] { panel(); });
  // The third frame leaves the pop-up unopened and drops the titled window, so the pop-up closes
  // and no shadow window may remain.
  frame([] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::End();
  });
  for (const std::string& name : drawn_windows()) {
    EXPECT_FALSE(name.starts_with("##shadow_")) << name;
  }
}

}  // namespace
}  // namespace velka::ui
