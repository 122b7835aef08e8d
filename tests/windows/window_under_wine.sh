#!/usr/bin/env bash
# The Windows launcher's window under wine, on a private X display with a window manager:
#   window_under_wine.sh close <VelkaClient.exe>
#     the home screen is drawn, and a polite close (wmctrl -c) ends the process within 2 s;
#   window_under_wine.sh screenshots <VelkaClient.exe> <picture_compare.exe>
#     the screenshot walk writes its 61 pictures, kept in screenshots/screenshot-script
#     beside the executable, and each agrees with the Linux build's picture of the same name
#     in $VELKA_LINUX_SCREENSHOTS (scripts/test.sh names the Linux walk's); a picture that
#     does not is kept in picture-differences beside the executable, with its differences.
#     Without the Linux pictures the comparison is skipped (exit 77), and fails when CI=true;
#   window_under_wine.sh dpi <VelkaClient.exe>
#     with the prefix at 144 DPI the home screen's text is 1.5 times as tall as at 96 DPI,
#     and as sharp: drawn at the monitor's scale, not stretched; the notice window keeps its
#     logical size. The two pictures are kept in the screenshots folder beside the executable;
#   window_under_wine.sh unopenable_settings <VelkaClient.exe> <any> <windows_probe.exe>
#     with the settings file held by another program sharing nothing with it (as a backup, a
#     scan or a cloud sync holds it) while the window starts, the status line shows an error;
#     once the file is let go, a language picked on SETTINGS reaches options.txt, the window
#     closes with status 0, and the settings file keeps every byte.
set -euo pipefail
check="$1"
executable="$2"
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
title="Velka Client"

work="$(mktemp -d)"
# A wine prefix of its own: one wine session draws on one X display.
export VELKA_WINEPREFIX="$work/wineprefix"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  WINEPREFIX="$VELKA_WINEPREFIX" wineserver --kill 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  [ -f "$work/launcher.err" ] && { echo "--- launcher's error output:" >&2; cat "$work/launcher.err" >&2; }
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

windows_path() { local path="${1//\//\\}"; printf 'Z:%s' "$path"; }

# A private display: Xvfb writes its number once it accepts connections. The screenshot
# walk's is as large as the Linux walk's, so that their pictures compare.
screen_size=1280x800
[ "$check" = screenshots ] && screen_size=1920x1080
Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_until 60 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_until 60 wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"

data="$work/data"
mkdir -p "$data"
printf '{"language": "en_us", "ui_scale": 1.0}\n' >"$data/vkclient.json"
export VKCLIENT_HOME
VKCLIENT_HOME="$(windows_path "$data")"

launcher_window() { xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; }
export -f launcher_window

# Starts the launcher in the background, `launcher` its process.
start_launcher() {
  "$repo_root/scripts/wine-run.sh" "$executable" >>"$work/launcher.out" 2>>"$work/launcher.err" &
  launcher=$!
  pids+=("$launcher")
}

# Closes every window of the launcher politely and waits for the processes to end, each
# with status 0: a crash on the way out (which wine-run.sh reports) fails.
close_launchers() {
  local window pid status
  for window in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
    wmctrl -i -c "$window"
  done
  for pid in "$@"; do
    wait_until 30 bash -c "! kill -0 $pid 2>/dev/null" || fail "the launcher did not close"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "a launcher ended with status $status once closed"
  done
}

# Starts the launcher and measures the caption under its launch button once two pictures in
# a row agree on its height (the first frames may draw with a stand-in font), keeping the
# last picture. Sets `caption` to "height sharpness".
measure_home_caption() {
  local scale="$1" picture="$2" previous= said= deadline=$((SECONDS + 240))
  caption=
  start_launcher
  until [ -n "$caption" ] && [ "${caption%% *}" = "${previous%% *}" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no caption measured at scale $scale: $said"
    kill -0 "$launcher" 2>/dev/null || fail "the launcher ended before its caption was measured"
    previous="$caption"
    sleep 0.5
    caption=
    if said="$(python3 "$repo_root/tests/windows/home_caption.py" "$title" "$scale" "$picture")"; then
      caption="$said"
    fi
  done
}

case "$check" in
  close)
    "$repo_root/scripts/wine-run.sh" "$executable" >"$work/launcher.out" 2>"$work/launcher.err" &
    launcher=$!
    pids+=("$launcher")
    # The first start in a new wine prefix takes a while; an ended launcher ends the wait.
    wait_until 180 bash -c "xdotool search --onlyvisible --name '^$title\$' >/dev/null 2>&1 ||
                            ! kill -0 $launcher 2>/dev/null"
    launcher_window || fail "no window titled $title"
    # Drawn: the window shows more than one colour (the backdrop, the panels, the text).
    wait_until 60 python3 "$repo_root/tests/windows/window_colours.py" "$title" 20 ||
      fail "the window was not drawn"
    wmctrl -c "$title"
    closed_at=$SECONDS
    wait_until 2 bash -c "! kill -0 $launcher 2>/dev/null" ||
      fail "the launcher still ran 2 s after the polite close"
    wait "$launcher" || fail "the launcher ended with $?"
    echo "closed within $((SECONDS - closed_at)) s"
    ;;
  screenshots)
    mkdir -p "$work/shots"
    # The files the Linux walk starts with: a data folder with game logs, and the official
    # launcher's folder, in the prefix's own APPDATA (wine sets it for its programs).
    "$repo_root/scripts/wine-run.sh" cmd.exe /c exit >/dev/null
    appdata="$VELKA_WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming"
    [ -d "$appdata" ] || fail "the wine prefix has no $appdata"
    walk_files="$repo_root/tests/e2e/screenshot_walk_files"
    cp -r "$walk_files/data/." "$data/"
    cp -r "$walk_files/appdata/." "$appdata/"
    # The pointer where the Linux walk's window finds it, over nothing that reacts to it.
    xdotool mousemove 640 360
    VKCLIENT_UISHOT="$(windows_path "$work/shots")" \
      "$repo_root/scripts/wine-run.sh" "$executable" >"$work/launcher.out" 2>"$work/launcher.err" ||
      fail "the screenshot walk ended with $?"
    count="$(find "$work/shots" -name '*.png' | wc -l)"
    [ "$count" -eq 61 ] || fail "$count pictures, expected 61"
    echo "$count pictures"
    kept="$(dirname "$executable")/screenshots/screenshot-script"
    differing="$(dirname "$executable")/picture-differences"
    rm -rf "$kept" "$differing"
    mkdir -p "$kept"
    cp "$work/shots/"*.png "$kept/"
    linux_pictures="${VELKA_LINUX_SCREENSHOTS:-}"
    if [ -z "$linux_pictures" ] || ! compgen -G "$linux_pictures/*.png" >/dev/null; then
      reason="no Linux pictures to compare with: VELKA_LINUX_SCREENSHOTS is '$linux_pictures'"
      [ "${CI:-}" = true ] && fail "$reason"
      echo "SKIPPED: $reason (scripts/test.sh runs the Linux walk first and names its pictures)"
      exit 77
    fi
    "$repo_root/scripts/wine-run.sh" "$3" "$(windows_path "$linux_pictures")" \
      "$(windows_path "$kept")" "$(windows_path "$differing")" ||
      fail "the Windows pictures differ from the Linux ones; see $differing"
    ;;
  dpi)
    pictures="$(dirname "$executable")/screenshots"
    mkdir -p "$pictures"
    measure_home_caption 1.0 "$pictures/windows_home_96dpi.png"
    at_96="$caption"
    close_launchers "$launcher"
    # Read by every program that starts after it; this run's prefix is its own.
    "$repo_root/scripts/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
      /t REG_DWORD /d 144 /f >/dev/null 2>&1 || fail "could not set the prefix to 144 DPI"
    measure_home_caption 1.5 "$pictures/windows_home_144dpi.png"
    at_144="$caption"
    echo "caption height and sharpness: $at_96 at 96 DPI, $at_144 at 144 DPI"
    python3 - "$at_96" "$at_144" <<'PY' || fail "the text at 144 DPI is not 1.5 times as tall and as sharp"
import sys
(height_96, sharp_96), (height_144, sharp_144) = (map(float, a.split()) for a in sys.argv[1:])
sys.exit(0 if 1.4 <= height_144 / height_96 <= 1.6 and sharp_144 >= 0.7 * sharp_96 else 1)
PY
    # A framed window keeps its logical size: a second start's notice, 520 x 200, is
    # 780 x 300 pixels.
    first="$launcher"
    start_launcher
    wait_until 120 bash -c "xdotool search --onlyvisible --name '^$title\$' | sed -n 2p | grep -q ." ||
      fail "no notice window beside the launcher"
    notice_size="$(for window in $(xdotool search --onlyvisible --name "^$title\$"); do
      xdotool getwindowgeometry "$window"; done | sed -n 's/^ *Geometry: //p' | grep -v '^1280x800$' || true)"
    close_launchers "$first" "$launcher"
    echo "notice window at 144 DPI: $notice_size"
    [ "$notice_size" = 780x300 ] || fail "the notice window is $notice_size, not 780x300"
    ;;
  unopenable_settings)
    probe="$4"
    cp "$data/vkclient.json" "$work/before"
    "$repo_root/scripts/wine-run.sh" "$probe" hold "$(windows_path "$data/vkclient.json")" \
      "$(windows_path "$work")" &
    holder=$!
    pids+=("$holder")
    wait_until 180 test -e "$work/held" || fail "the settings file was never held"
    start_launcher
    # Drawn, not only mapped: the window may be mapped and gone again while it starts.
    wait_until 180 bash -c "python3 '$repo_root/tests/windows/window_colours.py' '$title' 20 ||
                            ! kill -0 $launcher 2>/dev/null"
    kill -0 "$launcher" 2>/dev/null || fail "the launcher ended before its window was drawn"
    screen() { python3 "$repo_root/tests/windows/settings_screen.py" "$title" "$@"; }
    told=yes
    wait_until 60 screen error-status || told=no
    : >"$work/release"
    wait "$holder" || fail "the holder of the settings file failed"

    xdotool mousemove 0 799
    # The pointer stays on the gear until SETTINGS shows: a frame sees only where it ended.
    wait_until 60 eval 'gear="$(screen gear)"' || fail "no window picture"
    xdotool mousemove $gear click 1
    wait_until 60 screen settings || fail "the gear did not open SETTINGS"
    wait_until 60 eval 'picker="$(screen picker)"' || fail "no language picker"
    xdotool mousemove $picker click 1
    # English (US) is the first of the languages and Deutsch the third.
    wait_until 60 eval 'deutsch="$(screen entry $picker 2)"' || fail "the language list did not open"
    xdotool mousemove $deutsch click 1
    wait_until 60 grep -q '^lang:de_de' "$data/options.txt" 2>/dev/null ||
      fail "the language did not reach options.txt"
    close_launchers "$launcher"
    echo "the status line showed an error while the file was held: $told"
    cmp -s "$work/before" "$data/vkclient.json" ||
      fail "the window wrote over the settings file it could not read: $(cat "$data/vkclient.json")"
    [ "$told" = yes ] || fail "the status line did not say the settings were not loaded"
    ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
