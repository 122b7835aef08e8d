#!/usr/bin/env bash
# Runs a Windows program of the build under wine: the Windows build's tests and tools run
# through it. One wine prefix per test run (VELKA_WINEPREFIX; scripts/test.sh makes a fresh
# one), made on first use with Windows 10 as the version wine reports and no audio driver.
# Its status is the program's, except that a crash wine reports, or a gtest case run without
# gtest's word that it passed, fails whatever the status (under wine a program that crashed
# often ends with 0), and that the test programs' code for a skip stands only beside
# gtest's word that the case skipped.
#
#   VELKA_WINE_RERUNS    a file to which every run again is added, one line each (optional)
#   VELKA_WINE_CAPTURES  the folder for the programs' output while they run (by default
#                        wine-captures beside the prefix)
#   VELKA_RUNNER_FAULTS  a file to which every run that lost its own capture is added
#                        (optional); such a run exits with 75, a fault of the run, not of
#                        the program
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${VELKA_WINEPREFIX:-$repo_root/build/windows/wineprefix}"
export WINEDEBUG=-all
# No .NET or Internet Explorer installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# The prefix's one wineserver holds a file descriptor for every thread, socket and open file
# of every program of the prefix, under the soft limit it was started with: 1024 in a user's
# session, which four test programs side by side (each with a loopback server of sixty-odd
# threads) use up; a thread or a socket a program then asks for fails ("Resource temporarily
# unavailable", "Too many open files"), or the program ends without a word. Wine raises its
# programs' own limit to the hard one, but not the server's: raised here for everything this
# script starts.
ulimit -Sn "$(ulimit -Hn)" 2>/dev/null || true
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
linger=10
start_server() {
  wineserver --persistent="$linger" </dev/null >/dev/null 2>&1 || true
}

# The process id of the prefix's wineserver, if one started here runs: a wineserver with the
# lock taken in the prefix's server folder, which wine names by the prefix's device and inode.
server_pid() {
  local device inode server_folder process name pid
  read -r device inode < <(stat -L -c '%d %i' "$WINEPREFIX")
  server_folder="$(printf 'server-%x-%x' "$device" "$inode")"
  for process in /proc/[0-9]*; do
    { read -r name <"$process/comm"; } 2>/dev/null || continue
    [[ "$name" == wineserver* ]] || continue
    pid="${process#/proc/}"
    [[ "$(readlink "$process/cwd" 2>/dev/null)" == */"$server_folder" ]] || continue
    tr '\0' ' ' <"$process/cmdline" 2>/dev/null | grep -q -- "--persistent=$linger " || continue
    awk -v pid="$pid" '$2 == "POSIX" && $5 == pid { found = 1 } END { exit !found }' /proc/locks &&
      { echo "$pid"; return; }
  done
}

# The program's output goes through files, followed as it is written: wine's system programs
# (services.exe and the like), which the first program of a new wineserver starts, inherit
# that program's standard output and error and keep them open as long as the server lives,
# and ctest, waiting for a test's output to close, would wait for the server. Followed rather
# than copied at the end, a program that ctest ends at its timeout has shown what it printed.
# Kept in the build tree, where no other program cleans up.
captures="${VELKA_WINE_CAPTURES:-$(dirname "$WINEPREFIX")/wine-captures}"
mkdir -p "$captures"
output="$(mktemp -d "$captures/run.XXXXXXXX")"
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
# prefix then wait for it forever, or end at once for want of it, silently and even with
# status 0: such a run says nothing, and the program runs once more. The server is
# watched by its process id (another test may start a new server at once, under the same
# lock). It stays ten seconds after its last program, so its end while the program ran, or
# within a second of the program's end (a program that failed may see it go a moment before
# the watch does), is a crash: wine's fault, not the program's.
# Sets $status and $server_lost.
run_once() {
  local server='' ended='' _
  # A server at the end of its ten seconds may go just as this finds it.
  for _ in 1 2 3; do
    start_server
    server="$(server_pid)"
    [ -z "$server" ] || break
  done
  start_program "$@"
  status=0
  server_lost=false
  if [ -z "$server" ]; then
    wait "$program" || status=$?
    return
  fi
  tail --pid="$server" --sleep-interval=0.2 --follow /dev/null &
  server_watch=$!
  wait -n -p ended "$program" "$server_watch" || status=$?
  if [ "$ended" = "$server_watch" ]; then
    server_lost=true
    kill -KILL "$program" 2>/dev/null || true
  elif ! kill -0 "$server" 2>/dev/null ||
       { program_failed && timeout 1 tail --pid="$server" --follow /dev/null; }; then
    server_lost=true
  fi
  kill "$server_watch" 2>/dev/null || true
  server_watch=
  wait "${followers[@]}" 2>/dev/null || true
}

# Wine's report of an exception the program did not handle (a crash): its own line, or its
# debugger's.
crash_report() {
  { grep -s -h -a -m 1 -E '^(wine: Unhandled |Unhandled exception: )' \
      "$output/err" "$output/out" || true; } | tr -d '\r' | head -n 1
}

# Whether the program is a gtest program running test cases (as ctest runs each one), not
# listing them.
runs_gtest_cases() {
  local arg filtered=false
  for arg in "${arguments[@]}"; do
    case "$arg" in
      --gtest_filter=*) filtered=true ;;
      --gtest_list_tests) return 1 ;;
    esac
  done
  $filtered
}

# A gtest run ends with its summary, "[  PASSED  ] N tests." (skipped cases included), and a
# "[  FAILED  ]" line for each case that failed; a run cut short has no summary. Skipped
# cases are listed below "[  SKIPPED ] N tests, listed below:".
gtest_summary_shown() { grep -q -a '^\[  PASSED  \] ' "$output/out"; }
gtest_passed() { gtest_summary_shown && ! grep -q -a '^\[  FAILED  \] ' "$output/out"; }
gtest_skipped() { grep -q -a -E '^\[  SKIPPED \] [0-9]+ tests?, listed below:' "$output/out"; }

# The test programs' exit code when every case they ran skipped and nothing else went wrong
# (tests/CMakeLists.txt), which ctest takes for a skip.
skipped_code=77

# A failure keeps the program's status unless that says success or a skip.
fail_status() {
  [ "$status" -ne 0 ] && [ "$status" -ne "$skipped_code" ] || status=1
}

program_failed() {
  [ "$status" -ne 0 ] || [ -n "$(crash_report)" ] || { runs_gtest_cases && ! gtest_passed; }
}

# Every run again is shown on standard error and added to VELKA_WINE_RERUNS: ctest shows a
# passed test's output nowhere, and scripts/test.sh prints that file in its summary.
shown_command() {
  local shown=("$(basename "${arguments[0]}")" "${arguments[@]:1}")
  echo "${shown[*]}"
}
note_rerun() {
  local line
  line="wine-run.sh: $(shown_command) -- $1; it runs once more"
  echo "$line" >&2
  [ -z "${VELKA_WINE_RERUNS:-}" ] || printf '%s\n' "$line" >>"$VELKA_WINE_RERUNS"
}

# The exit code: the program's, or 1 for a failure its status does not show.
verdict() {
  local report
  report="$(crash_report)"
  if $server_lost; then
    echo "wine-run.sh: wine's server ended under the program again (status $status)" >&2
    fail_status
  elif [ -n "$report" ]; then
    echo "wine-run.sh: the program crashed (status $status): $report" >&2
    fail_status
  elif runs_gtest_cases && ! gtest_passed; then
    gtest_summary_shown ||
      echo "wine-run.sh: the test program ended (status $status) before gtest's summary" >&2
    fail_status
  elif [ "$status" -eq "$skipped_code" ] && ! { runs_gtest_cases && gtest_skipped; }; then
    echo "wine-run.sh: the program ended with the skip code $status, but gtest skipped no case" >&2
    status=1
  fi
  return "$status"
}

# The run's own fault: the capture of the program's output went while it ran, so nothing
# can be said of the program.
capture_lost() { [ ! -f "$output/out" ] || [ ! -f "$output/err" ]; }
runner_fault() {
  local line
  line="wine-run.sh: $(shown_command) -- the runner's own capture $output was removed while"
  line+=" the program ran (status $status): a fault of the run, not of the program"
  echo "$line" >&2
  [ -z "${VELKA_RUNNER_FAULTS:-}" ] || printf '%s\n' "$line" >>"$VELKA_RUNNER_FAULTS"
  exit 75
}

# A gtest program run with a filter prints "Note: Google Test filter = ..." before anything
# else it does; one that failed with no output at all never reached its main: wine did not
# start it (a start that fails before main in our own code fails the same way on its second
# run, and fails the test then). A program that is not a gtest program, or that printed
# anything, is not run again for a failure.
never_reached_main() {
  runs_gtest_cases && [ "$status" -ne 0 ] && [ ! -s "$output/out" ] && [ ! -s "$output/err" ]
}

arguments=("$@")
run_once "$@"
if capture_lost; then
  runner_fault
elif $server_lost; then
  note_rerun "wine's server ended under it"
  run_once "$@"
elif never_reached_main; then
  note_rerun "it ended (status $status) without a word before its main began"
  run_once "$@"
fi
! capture_lost || runner_fault
verdict
