#include "app/home/backdrop.h"

namespace velka {

TextureSpan cover_fit(float area_width, float area_height, float picture_width,
                      float picture_height) {
  const float area_ratio = area_width / area_height;
  const float picture_ratio = picture_width / picture_height;
  if (area_ratio > picture_ratio) {
    return {ImVec2(0.0f, 1.0f - picture_ratio / area_ratio), ImVec2(1.0f, 1.0f)};
  }
  const float visible = area_ratio / picture_ratio;
  return {ImVec2(0.5f - visible / 2, 0.0f), ImVec2(0.5f + visible / 2, 1.0f)};
}

void draw_background_picture(const BackgroundPicture& background, ImVec2 top_left,
                             ImVec2 bottom_right) {
  const std::optional<ui::Texture>& picture = background.texture();
  if (!picture) return;
  const TextureSpan span =
      cover_fit(bottom_right.x - top_left.x, bottom_right.y - top_left.y,
                static_cast<float>(picture->width), static_cast<float>(picture->height));
  ImDrawList& list = *ImGui::GetWindowDrawList();
  if (background.covers_its_area()) {
    ui::draw_opaque_texture(list, *picture, top_left, bottom_right, span.uv_min, span.uv_max);
  } else {
    ui::draw_texture(list, *picture, top_left, bottom_right, span.uv_min, span.uv_max);
  }
}

void draw_status_beside_launch(ui::UiContext& ctx, const StatusLine& status,
                               std::chrono::steady_clock::time_point now, ImVec2 top_left,
                               ImVec2 bottom_right) {
  if (!status.visible_at(now)) return;
  constexpr float size = 16.0f;
  ImFont* font = ctx.font(ui::FontFamily::proportional, size);
  const char* begin = status.text.data();
  const char* end = begin + status.text.size();
  const ImVec2 text_size = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end);
  const float centre_x = (top_left.x + bottom_right.x) / 2;
  const ImVec2 position(centre_x - text_size.x / 2, bottom_right.y - 34.0f - text_size.y / 2);
  const ImU32 colour =
      status.is_error ? IM_COL32(255, 255, 255, 242) : IM_COL32(255, 255, 255, 179);
  ImGui::GetWindowDrawList()->AddText(font, size, position, colour, begin, end);
}

}  // namespace velka
