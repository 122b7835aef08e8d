#include "main/window_icon.h"

#include "embedded/embedded_files.h"

namespace velka {

WindowIcon load_window_icon() {
  if (auto decoded = decode_rgba(embedded::window_icon_png())) return std::move(*decoded);
  return WindowIcon{1, 1, {0, 0, 0, 0}};
}

}  // namespace velka
