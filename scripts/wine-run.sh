#!/usr/bin/env bash
# Runs a Windows program of the build under wine: the Windows build's tests and tools run
# through it. One wine prefix per test run (VELKA_WINEPREFIX; scripts/test.sh makes a fresh
# one), made on first use with Windows 10 as the version wine reports.
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${VELKA_WINEPREFIX:-$repo_root/build/windows/wineprefix}"
export WINEDEBUG=-all
# No .NET or Internet Explorer installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

if [ ! -f "$WINEPREFIX/.velka-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.velka-ready" ]; then
      wineboot --init >/dev/null 2>&1
      winecfg -v win10 >/dev/null 2>&1
      wineserver --wait
      touch "$WINEPREFIX/.velka-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
