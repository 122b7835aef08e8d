#include "app/home/home_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../ui/widgets_test_support.h"

namespace velka {
namespace {

// The vertices one drawing call adds to the frame's window.
std::vector<ImDrawVert> drawn_vertices(const std::function<void(ImDrawList&)>& draw) {
  ui::test::HeadlessImGui imgui;
  std::vector<ImDrawVert> vertices;
  imgui.frame({}, [&] {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const int before = list.VtxBuffer.Size;
    draw(list);
    vertices.assign(list.VtxBuffer.begin() + before, list.VtxBuffer.end());
  });
  return vertices;
}

TEST(HomeScreen, ColorMeshIsOneQuadTopColourOnTopCorners) {
  const ImU32 top = IM_COL32(66, 69, 76, 255);
  const ImU32 bottom = IM_COL32(38, 40, 45, 255);
  const auto vertices = drawn_vertices(
      [&](ImDrawList& list) { draw_color_mesh(list, ImVec2(0, 0), ImVec2(800, 600), top, bottom); });
  ASSERT_EQ(vertices.size(), 4u);
  for (const ImDrawVert& vertex : vertices) {
    EXPECT_EQ(vertex.col, vertex.pos.y == 0 ? top : bottom) << vertex.pos.x << "," << vertex.pos.y;
  }
}

TEST(HomeScreen, ParticlesStayNearTheirAreaAndDependOnlyOnTime) {
  const ImVec2 top_left(100, 50);
  const ImVec2 bottom_right(700, 450);
  const auto at = [&](float t) {
    return drawn_vertices([&](ImDrawList& list) {
      ember_particles(list, top_left, bottom_right, t, 140);
    });
  };
  for (const float t : {0.0f, 3.7f, 1000.25f}) {
    const auto vertices = at(t);
    ASSERT_FALSE(vertices.empty());
    for (const ImDrawVert& vertex : vertices) {
      // Sway at most 11 px, squares at most 2 px from their centre, and the wrap band of
      // 10 px above and below.
      EXPECT_GE(vertex.pos.x, top_left.x - 13) << t;
      EXPECT_LE(vertex.pos.x, bottom_right.x + 13) << t;
      EXPECT_GE(vertex.pos.y, top_left.y - 12) << t;
      EXPECT_LE(vertex.pos.y, bottom_right.y + 12) << t;
      EXPECT_GE(vertex.col >> IM_COL32_A_SHIFT, 114u) << "opacity at least 0.45";
    }
    const auto again = at(t);
    ASSERT_EQ(again.size(), vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      EXPECT_EQ(again[i].pos.x, vertices[i].pos.x);
      EXPECT_EQ(again[i].pos.y, vertices[i].pos.y);
    }
  }
  EXPECT_NE(at(0.0f)[0].pos.y, at(0.5f)[0].pos.y) << "the particles move";
}

}  // namespace
}  // namespace velka
