#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Which overlays lie over the screens this frame, and which of them hears the Escape key.
namespace velka {

enum class Overlay : std::uint8_t { installing, performance_check, log_tracker };

// The flags of the window that decide the overlays.
struct OverlayFlags {
  bool settings_open = false;
  bool install_busy = false;
  bool perf_open = false;
  bool logs_open = false;
};

// Bottom first: INSTALLING while a job runs over the SETTINGS screen; while no job runs, the
// performance check and then the log tracker, each while open. A running job hides the
// other two without closing them.
std::vector<Overlay> overlays_shown(const OverlayFlags& flags);

// The overlay that an Escape press closes: the top one shown that closes on Escape, so one
// press never closes two. INSTALLING closes only when its job ends.
std::optional<Overlay> escape_reader(const OverlayFlags& flags);

}  // namespace velka
