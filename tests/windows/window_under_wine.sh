#!/usr/bin/env bash
# The Windows launcher's window under wine, on a private X display with a window manager:
#   window_under_wine.sh close <VelkaClient.exe>
#     the home screen is drawn, and a polite close (wmctrl -c) ends the process within 2 s;
#   window_under_wine.sh screenshots <VelkaClient.exe>
#     the screenshot walk writes its 61 pictures.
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

# A private display: Xvfb writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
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
    VKCLIENT_UISHOT="$(windows_path "$work/shots")" \
      "$repo_root/scripts/wine-run.sh" "$executable" >"$work/launcher.out" 2>"$work/launcher.err" ||
      fail "the screenshot walk ended with $?"
    count="$(find "$work/shots" -name '*.png' | wc -l)"
    [ "$count" -eq 61 ] || fail "$count pictures, expected 61"
    echo "$count pictures"
    ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
