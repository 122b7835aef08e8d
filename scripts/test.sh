#!/usr/bin/env bash
# Sets up the machine for both builds, builds the sanitizer build and runs every test; then
# builds the Windows launcher and its tests and runs them under wine, in a wine prefix of
# their own. The benchmarks are built with the sanitizer build, not run. Ends with a summary:
# the cases each build skipped and the parts of cases it left out, each with its reason,
# every program wine-run.sh ran again and why, every run that lost its own files, and which
# build failed.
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
# The test programs write each skip's reason and each left-out part there, one file each.
linux_notes="$repo_root/build/debug/test-notes"
windows_notes="$repo_root/build/windows/test-notes"
rm -rf "$linux_notes" "$windows_notes"
mkdir -p "$linux_notes" "$windows_notes"
rm -rf "$VELKA_LINUX_SCREENSHOTS"

cmake --preset debug -DVELKA_BUILD_BENCH=ON
cmake --build --preset debug
linux_status=0
VELKA_TEST_NOTES="$linux_notes" ctest --preset debug --output-junit "$linux_results" ||
  linux_status=$?

cmake --preset windows
cmake --build --preset windows
export VELKA_WINEPREFIX="$repo_root/build/windows/wineprefix"
rm -rf "$VELKA_WINEPREFIX"
export VELKA_WINE_RERUNS="$repo_root/build/windows/wine-reruns.txt"
: >"$VELKA_WINE_RERUNS"
export VELKA_WINE_CAPTURES="$repo_root/build/windows/wine-captures"
export VELKA_RUNNER_FAULTS="$repo_root/build/windows/runner-faults.txt"
: >"$VELKA_RUNNER_FAULTS"
# The prefix is made once, before the tests start wine side by side.
scripts/wine-run.sh cmd.exe /c exit >/dev/null
# Four at a time: more wine processes at once make the tests fail on their own.
windows_status=0
# wine shows the whole Linux file system as drive Z:.
VELKA_TEST_NOTES="Z:${windows_notes//\//\\}" \
  ctest --preset windows -j4 --output-junit "$windows_results" || windows_status=$?

# The test cases ctest counted as skipped, from its JUnit report.
skipped_count() {
  if [ -f "$1" ]; then grep -c '<skipped ' "$1" || true; else echo "unknown (no report)"; fi
}
# Each skipped case and each left-out part with its reason, from the test programs' notes
# ("Suite.Case: skipped: reason", "Suite.Case: left out: part: reason"); a case run again
# notes the same line twice.
list_notes() {
  local build="$1" results="$2" notes
  # A build may have noted nothing: no file at all is no error.
  notes="$(find "$3" -type f -exec cat {} + | tr -d '\r' | sort -u)"
  echo "test.sh: $build: skipped test cases: $(skipped_count "$results")"
  sed -n 's/^\([^:]*\): skipped: /  \1: /p' <<<"$notes"
  echo "test.sh: $build: parts of test cases left out:" \
    "$(grep -c ': left out: ' <<<"$notes" || true)"
  sed -n 's/^\([^:]*\): left out: /  \1: /p' <<<"$notes"
}
list_notes Linux "$linux_results" "$linux_notes"
list_notes Windows "$windows_results" "$windows_notes"
if [ -s "$VELKA_WINE_RERUNS" ]; then
  echo "test.sh: Windows programs run again, each with its reason:"
  cat "$VELKA_WINE_RERUNS"
else
  echo "test.sh: no Windows program was run again"
fi
if [ -s "$VELKA_RUNNER_FAULTS" ]; then
  echo "test.sh: faults of the run, not of a test (wine-run.sh lost its own files):"
  cat "$VELKA_RUNNER_FAULTS"
fi
[ "$linux_status" -eq 0 ] || echo "test.sh: the Linux tests failed" >&2
[ "$windows_status" -eq 0 ] || echo "test.sh: the Windows tests failed" >&2
[ "$linux_status" -eq 0 ] && [ "$windows_status" -eq 0 ]
