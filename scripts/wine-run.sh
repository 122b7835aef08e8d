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

make_prefix() {
  wineboot --init && winecfg -v win10 && wineserver --wait
}

# Once, in CI, a new prefix failed at once (exit 53, "failed to open") while another
# prefix was being made: a failed start is shown and tried once more from scratch.
make_prefix_or_fail() {
  local log="$WINEPREFIX.log"
  make_prefix >"$log" 2>&1 && return
  echo "wine-run.sh: making the wine prefix $WINEPREFIX failed; trying again. It printed:" >&2
  cat "$log" >&2
  wineserver --kill 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  make_prefix >"$log" 2>&1 && return
  echo "wine-run.sh: making the wine prefix $WINEPREFIX failed again. It printed:" >&2
  cat "$log" >&2
  exit 1
}

if [ ! -f "$WINEPREFIX/.velka-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.velka-ready" ]; then
      make_prefix_or_fail
      touch "$WINEPREFIX/.velka-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# The first wine program of a new wineserver starts the prefix's system programs
# (services.exe and the like), which keep that program's standard output and error open
# as long as the server lives; ctest, waiting for a test's output to close, would count every
# test then running into that one. So the server and its system programs are started here,
# with no output, one caller at a time; the server stays ten seconds after its last
# program, so the next test mostly finds it running. Neither keeps the lock's descriptor.
start_wineserver_detached() {
  if wineserver --persistent=10 </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
}
(flock 9 && start_wineserver_detached) 9>"$WINEPREFIX.lock"
exec wine "$@"
