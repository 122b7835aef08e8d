#!/usr/bin/env bash
# Runs a Windows program of the build under wine: the Windows build's tests and tools run
# through it. One wine prefix per test run (VELKA_WINEPREFIX; scripts/test.sh makes a fresh
# one), made on first use with Windows 10 as the version wine reports and no audio driver.
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${VELKA_WINEPREFIX:-$repo_root/build/windows/wineprefix}"
export WINEDEBUG=-all
# No .NET or Internet Explorer installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# Wine stores Windows file names in the locale's character set: under the C or POSIX locale
# (a minimal Debian sets none) it cannot store "fünf.bin". The same UTF-8 locale whatever the
# machine's, for the prefix and every program; C.UTF-8 is always there on Debian.
export LC_ALL=C.UTF-8
unset LANGUAGE

# No audio driver: this machine has no sound device, and wine's PulseAudio driver, loaded
# when a click's sound starts just before a program ends, at times aborts that program in
# its exit (an assertion in pa_context_disconnect) after everything it did had passed.
make_prefix() {
  wineboot --init && winecfg -v win10 &&
    wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d '' /f &&
    wineserver --wait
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
start_server() {
  wineserver --persistent=10 </dev/null >/dev/null 2>&1 || true
}
start_server

# The program's output goes through files, followed as it is written: wine's system programs
# (services.exe and the like), which the first program of a new wineserver starts, inherit
# that program's standard output and error and keep them open as long as the server lives,
# and ctest, waiting for a test's output to close, would wait for the server. Followed rather
# than copied at the end, a program that ctest ends at its timeout has shown what it printed.
output="$(mktemp -d)"
program=
followers=()
server_watch=
finish_output() {
  wait "${followers[@]}" 2>/dev/null || true
  [ -z "$server_watch" ] || kill "$server_watch" 2>/dev/null || true
  rm -rf "$output"
}
stop_program() {
  [ -z "$program" ] || kill "$program" "${followers[@]}" 2>/dev/null || true
  exit 143
}
trap finish_output EXIT
trap stop_program TERM INT HUP

# Each follower ends once the program has ended and its last output is shown.
start_program() {
  : >"$output/out"
  : >"$output/err"
  wine "$@" <&0 >"$output/out" 2>"$output/err" &
  program=$!
  tail --pid="$program" --sleep-interval=0.1 --lines=+1 --follow "$output/out" &
  followers=($!)
  tail --pid="$program" --sleep-interval=0.1 --lines=+1 --follow "$output/err" >&2 &
  followers+=($!)
}

# Wine 8's server crashes now and then (in its asynchronous socket I/O); the programs of the
# prefix then wait for it forever, or end at once for want of it, silently. The watch ends
# with the server, but not always: when another test starts a new server at once, the new
# one may take the server's lock before the watch does. A program whose server ended under
# it, or that failed without printing anything (every program run here prints something
# when it fails), is stopped and run once more with a server, rather than left to ctest's
# timeout or counted as the test's failure.
server_ended_under_program() {
  [ "$ended" = "$server_watch" ] && return 0
  [ "$status" -ne 0 ] || return 1
  [ -s "$output/out" ] || [ -s "$output/err" ] || return 0
  sleep 0.5  # a program may see its server go a moment before the watch does
  ! kill -0 "$server_watch" 2>/dev/null
}

wineserver --wait &
server_watch=$!
start_program "$@"
ended=
status=0
wait -n -p ended "$program" "$server_watch" || status=$?
if server_ended_under_program; then
  server_watch=
  kill -KILL "$program" 2>/dev/null || true
  wait "${followers[@]}" 2>/dev/null || true
  echo "wine-run.sh: wine's server ended while the program ran, or the program failed" \
    "without a word (status $status); it runs once more" >&2
  start_server
  start_program "$@"
  status=0
  wait "$program" || status=$?
fi
exit "$status"
