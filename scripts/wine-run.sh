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
# Started here, the prefix's wineserver stays ten seconds after its last program (when wine
# starts it, Debian's wrapper makes it end with its last program), so the next test finds it
# and the prefix's system programs running. With one running already, this ends at once.
wineserver --persistent=10 </dev/null >/dev/null 2>&1 || true

# The program's output goes through files, followed as it is written: wine's system programs
# (services.exe and the like), which the first program of a new wineserver starts, inherit
# that program's standard output and error and keep them open as long as the server lives,
# and ctest, waiting for a test's output to close, would wait for the server. Followed rather
# than copied at the end, a program that ctest ends at its timeout has shown what it printed.
output="$(mktemp -d)"
: >"$output/out"
: >"$output/err"
program=
followers=()
finish_output() {
  wait "${followers[@]}" 2>/dev/null || true
  rm -rf "$output"
}
stop_program() {
  [ -z "$program" ] || kill "$program" "${followers[@]}" 2>/dev/null || true
  exit 143
}
trap finish_output EXIT
trap stop_program TERM INT HUP
wine "$@" <&0 >"$output/out" 2>"$output/err" &
program=$!
# Each follower ends once the program has ended and its last output is shown.
tail --pid="$program" --sleep-interval=0.1 --lines=+1 --follow "$output/out" &
followers+=($!)
tail --pid="$program" --sleep-interval=0.1 --lines=+1 --follow "$output/err" >&2 &
followers+=($!)
status=0
wait "$program" || status=$?
exit "$status"
