// Windows draws a program that does not declare itself DPI-aware as a bitmap stretched to the
// monitor's scale, blurring its text; the launcher declares it and draws at the scale itself.
// The scale it reads is checked end to end in a prefix at 144 DPI (window_under_wine.sh dpi):
// in the tests' prefix, at 96 DPI, a scale of 1 is right whether it was read or not.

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

}  // namespace
}  // namespace velka::platform
