#!/usr/bin/env bash
# Sets up the machine, builds the sanitizer build and runs every test; then builds the
# Windows launcher and its tests and runs them under wine, in a wine prefix of their own.
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo_root"
scripts/setup.sh
cmake --preset debug
cmake --build --preset debug
linux_status=0
ctest --preset debug || linux_status=$?

scripts/setup-windows.sh
cmake --preset windows
cmake --build --preset windows
export VELKA_WINEPREFIX="$repo_root/build/windows/wineprefix"
rm -rf "$VELKA_WINEPREFIX"
# The prefix is made once, before the tests start wine side by side.
scripts/wine-run.sh cmd.exe /c exit >/dev/null
# Four at a time: more wine processes at once make the tests fail on their own.
windows_status=0
ctest --preset windows -j4 || windows_status=$?

[ "$linux_status" -eq 0 ] || echo "test.sh: the Linux tests failed" >&2
[ "$windows_status" -eq 0 ] || echo "test.sh: the Windows tests failed" >&2
[ "$linux_status" -eq 0 ] && [ "$windows_status" -eq 0 ]
