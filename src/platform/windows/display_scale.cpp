#include "platform/display_scale.h"

#include <shellscalingapi.h>
#include <windows.h>

namespace velka::platform {

// The effective DPI is the one the user's scale setting gives (125 % is 120 DPI); a thread
// that is not DPI-aware is told 96 whatever the monitor, and so draws at 1.
float display_scale_at(int x, int y) {
  const HMONITOR monitor = ::MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)) || dpi_x == 0) {
    return 1.0f;
  }
  return static_cast<float>(dpi_x) / USER_DEFAULT_SCREEN_DPI;
}

}  // namespace velka::platform
