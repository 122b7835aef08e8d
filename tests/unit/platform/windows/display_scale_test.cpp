// Windows draws a program that does not declare itself DPI-aware as a bitmap stretched to the
// monitor's scale, blurring its text; the launcher declares it and draws at the scale itself.

#include "platform/display_scale.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace velka::platform {
namespace {

// What the program's manifest says, as Windows reads it when the process starts.
std::wstring manifest_setting(const wchar_t* name_space, const wchar_t* name) {
  wchar_t value[128] = L"";
  if (!::QueryActCtxSettingsW(0, nullptr, name_space, name, value, std::size(value), nullptr)) {
    return L"";
  }
  return value;
}

TEST(WindowsDisplayScale, TheProgramIsAwareOfEachMonitorsDpi) {
  EXPECT_EQ(
      manifest_setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
      L"PerMonitorV2, PerMonitor");
  // Windows before 10 version 1607 reads only this one.
  EXPECT_EQ(manifest_setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
            L"true/pm");
}

// Wine has one DPI for every monitor, the one the prefix's LogPixels sets; a DPI-aware
// program is told it, where one that is not is told 96.
TEST(WindowsDisplayScale, IsTheMonitorsDpiOver96) {
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  EXPECT_FLOAT_EQ(display_scale_at(0, 0), static_cast<float>(dpi) / 96.0f);
  // A point on no monitor takes the nearest one's.
  EXPECT_FLOAT_EQ(display_scale_at(-100000, 100000), static_cast<float>(dpi) / 96.0f);
}

}  // namespace
}  // namespace velka::platform
