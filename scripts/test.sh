#!/usr/bin/env bash
# Sets up the machine for both builds, builds the sanitizer build and runs every test; then
# builds the Windows launcher and its tests and runs them under wine, in a wine prefix of
# their own. Ends with a summary: the cases each build skipped, every program wine-run.sh
# ran again and why, and which build failed.
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo_root"
# All the set-up first, so that a failure in it shows in the first minutes, not after the
# Linux suite.
scripts/setup.sh
scripts/setup-windows.sh

linux_results="$repo_root/build/debug/test-results.xml"
windows_results="$repo_root/build/windows/test-results.xml"
# The Linux screenshot walk's pictures, which the Windows walk's are compared with.
export VELKA_LINUX_SCREENSHOTS="$repo_root/build/debug/screenshots/screenshot-script"
rm -f "$linux_results" "$windows_results"
rm -rf "$VELKA_LINUX_SCREENSHOTS"

cmake --preset debug
cmake --build --preset debug
linux_status=0
ctest --preset debug --output-junit "$linux_results" || linux_status=$?

cmake --preset windows
cmake --build --preset windows
export VELKA_WINEPREFIX="$repo_root/build/windows/wineprefix"
rm -rf "$VELKA_WINEPREFIX"
export VELKA_WINE_RERUNS="$repo_root/build/windows/wine-reruns.txt"
: >"$VELKA_WINE_RERUNS"
# The prefix is made once, before the tests start wine side by side.
scripts/wine-run.sh cmd.exe /c exit >/dev/null
# Four at a time: more wine processes at once make the tests fail on their own.
windows_status=0
ctest --preset windows -j4 --output-junit "$windows_results" || windows_status=$?

# The test cases ctest counted as skipped (a gtest case that called GTEST_SKIP), from its
# JUnit report.
skipped_cases() {
  if [ -f "$1" ]; then grep -c '<skipped ' "$1" || true; else echo "unknown (no report)"; fi
}
echo "test.sh: skipped test cases: Linux $(skipped_cases "$linux_results")," \
  "Windows $(skipped_cases "$windows_results")"
if [ -s "$VELKA_WINE_RERUNS" ]; then
  echo "test.sh: Windows programs run again, each with its reason:"
  cat "$VELKA_WINE_RERUNS"
else
  echo "test.sh: no Windows program was run again"
fi
[ "$linux_status" -eq 0 ] || echo "test.sh: the Linux tests failed" >&2
[ "$windows_status" -eq 0 ] || echo "test.sh: the Windows tests failed" >&2
[ "$linux_status" -eq 0 ] && [ "$windows_status" -eq 0 ]
