/*
 * Derives from four window flags which overlays show, bottom first, and which single one reads
 * Escape.
 */
#include "app/overlays/overlay_order.h"

namespace velka {

std::vector<Overlay> overlays_shown(const OverlayFlags& flags) {
  // A running install shows only INSTALLING, and only over SETTINGS; the other flags are ignored
  // meanwhile.
  if (flags.install_busy) {
    if (flags.settings_open) return {Overlay::installing};
    return {};
  }
  std::vector<Overlay> shown;
  if (flags.perf_open) shown.push_back(Overlay::performance_check);
  if (flags.logs_open) shown.push_back(Overlay::log_tracker);
  return shown;
}

std::optional<Overlay> escape_reader(const OverlayFlags& flags) {
  const std::vector<Overlay> shown = overlays_shown(flags);
  // For example, with both the check and the tracker open, the tracker reads Escape.
  if (shown.empty() || shown.back() == Overlay::installing) return std::nullopt;
  return shown.back();
}

}  // namespace velka
