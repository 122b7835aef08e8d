#!/usr/bin/env bash
# The Windows launcher end to end from the command line, under wine:
#   cli_under_wine.sh <check> <VelkaClient.exe> <a Windows program to stand in for Java>
# Each check runs the executable in a data folder of its own and fails with what it saw.
set -euo pipefail
check="$1"
executable="$2"
stand_in="$3"
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"

# wine shows the whole Linux file system as drive Z:.
windows_path() { local path="${1//\//\\}"; printf 'Z:%s' "$path"; }

# Runs the launcher with the arguments; its standard output (without the CR of each line
# end) goes to $work/out, its exit code to $status.
run_launcher() {
  status=0
  VKCLIENT_HOME="$(windows_path "$data")" "$repo_root/scripts/wine-run.sh" "$executable" "$@" \
    >"$work/out.raw" 2>"$work/err" || status=$?
  tr -d '\r' <"$work/out.raw" >"$work/out"
}

fail() {
  echo "FAILED: $*" >&2
  echo "--- exit code $status, output:" >&2
  cat "$work/out" >&2
  echo "--- error output:" >&2
  cat "$work/err" >&2
  exit 1
}

expect_output() {
  local expected="$1"
  [ "$status" -eq 0 ] || fail "exit code $status, expected 0"
  [ "$(cat "$work/out")" = "$expected" ] || fail "expected output: $expected"
}

data_windows="$(windows_path "$data")"

# The launcher's own runtime, with the stand-in as its javaw.exe, and a player name.
stand_in_runtime() {
  mkdir -p "$data/runtime/jre/bin"
  cp "$stand_in" "$data/runtime/jre/bin/javaw.exe"
  printf '{"username": "Tester"}\n' >"$data/vkclient.json"
}

# Fails unless the file's lines match the extended regular expressions, one for each line.
expect_lines() {
  local file="$1"
  shift
  [ "$(wc -l <"$file")" -eq "$#" ] || fail "$file: expected $# lines: $*"
  local number=0 pattern
  for pattern in "$@"; do
    number=$((number + 1))
    sed -n "${number}p" "$file" | grep -Eqx "$pattern" || fail "$file: line $number is not $pattern"
  done
}

case "$check" in
  usage)
    run_launcher --help
    expect_output "VelkaClient.exe [--install [--deep] | --verify | --dry-run | --launch | --handoff-test [hold_s] | --login | --status | --import-accounts [--replace]]"
    ;;
  status)
    # An empty data folder: nothing installed, the runtime's javaw.exe missing.
    mkdir -p "$data"
    run_launcher --status
    [ "$status" -eq 0 ] || fail "exit code $status, expected 0"
    head -n 4 "$work/out" >"$work/head"
    printf '%s\n' "root: $data_windows" "installed: false" \
      "java: $data_windows\\runtime\\jre\\bin\\javaw.exe (missing)" "account: Offline Player" \
      >"$work/expected"
    cmp -s "$work/head" "$work/expected" || fail "expected the first lines: $(cat "$work/expected")"
    ;;
  dry_run)
    stand_in_runtime
    run_launcher --dry-run
    [ "$status" -eq 0 ] || fail "exit code $status, expected 0"
    line="$(cat "$work/out")"
    [[ "$line" == "$data_windows\\runtime\\jre\\bin\\javaw.exe "* ]] || fail "not started with javaw.exe"
    [[ "$line" == *" --gameDir $data_windows "* ]] || fail "no --gameDir $data_windows"
    class_path="$(printf '%s\n' "$line" | sed -n 's/.* -cp \([^ ]*\) .*/\1/p')"
    [ -n "$class_path" ] || fail "no -cp"
    entries="$(printf '%s\n' "$class_path" | tr ';' '\n')"
    count="$(printf '%s\n' "$entries" | wc -l)"
    windows_natives="$(printf '%s\n' "$entries" | grep -c 'natives-windows[-a-z0-9]*\.jar$' || true)"
    other_natives="$(printf '%s\n' "$entries" | grep -c 'natives-\(linux\|macos\)' || true)"
    while read -r entry; do
      [[ "$entry" == "$data_windows\\"* ]] || fail "a class path entry outside the data folder: $entry"
    done <<<"$entries"
    [ "$other_natives" -eq 0 ] || fail "natives of another system on the class path"
    # The 26.2 document allows 88 of its libraries on Windows, 34 of them Windows native-code
    # jars; the loader adds 7 and the game's own jar comes last.
    [ "$count" -eq 96 ] || fail "$count class path entries, expected 96"
    [ "$windows_natives" -eq 34 ] || fail "$windows_natives natives-windows jars, expected 34"
    [[ "$class_path" == *"\\versions\\26.2\\26.2.jar" ]] || fail "the game's jar is not last"
    echo "class path: $count entries, $windows_natives natives-windows"
    ;;
  handoff)
    # The stand-in plays the game's side: ready, then the "show" line read from its input
    # pipe, then shown; the launcher waits for its end.
    stand_in_runtime
    run_launcher --handoff-test 0
    [ "$status" -eq 0 ] || fail "exit code $status, expected 0"
    expect_lines "$work/out" 'pid [0-9]+ spawned in [0-9]+ ms' \
      'ready after [0-9]+ ms \(hidden\)' 'shown [0-9]+ ms after LAUNCH'
    tr -d '\r' <"$data/logs/handoff-test.txt" >"$work/report" || fail "no logs/handoff-test.txt"
    expect_lines "$work/report" 'ready_ms [0-9]+' 'show_ms [0-9]+'
    [ -f "$data/.handoff/shown" ] || fail "no shown marker"
    cat "$work/out" "$work/report"
    ;;
  login)
    # No WebView2 host is built: the sign-in window process says so plainly, without the
    # path of a module the build never makes, and --login fails with it.
    mkdir -p "$data"
    run_launcher --login
    [ "$status" -eq 1 ] || fail "exit code $status, expected 1"
    tr -d '\r' <"$work/err" >"$work/err_lines"
    expected="login: error this build of the launcher cannot sign in with Microsoft; the official launcher's session and offline play work"
    grep -qxF "$expected" "$work/err_lines" || fail "expected on standard error: $expected"
    ! grep -qi 'dll' "$work/err_lines" || fail "the message names a module: $(cat "$work/err_lines")"
    ;;
  fifo)
    # Wine shows a Unix FIFO as a pipe, which opens at once: the launcher refuses it as a lock
    # or as the game's output file, naming it, rather than lock it or have the game write into it.
    stand_in_runtime
    expect_refused() {
      local code="$1" expected="$2"
      [ "$status" -eq "$code" ] || fail "exit code $status, expected $code"
      tr -d '\r' <"$work/err" >"$work/err_lines"
      grep -qxF "$expected" "$work/err_lines" || fail "expected on standard error: $expected"
    }
    mkfifo "$data/install.lock"
    run_launcher --install
    expect_refused 1 "install failed: install lock $data_windows\\install.lock: not a regular file"
    mkdir -p "$data/.handoff"
    mkfifo "$data/.handoff/owner.lock"
    run_launcher --handoff-test 0
    expect_refused 2 "spawn: hand-off folder lock $data_windows\\.handoff\\owner.lock: not a regular file"
    mkdir -p "$data/logs"
    mkfifo "$data/logs/vkclient-latest.log"
    VKCLIENT_SKIP_CHECK=1 run_launcher --launch
    expect_refused 2 "launch: log file $data_windows\\logs\\vkclient-latest.log: not a regular file"
    ;;
  unopenable)
    # Each file the launcher rewrites, held by another program that shares nothing with it
    # (as a backup, a scan or a cloud sync holds a file), keeps every byte through --dry-run
    # and --launch.
    export VKCLIENT_SKIP_CHECK=1
    for file in vkclient.json options.txt config/sodium-extra-options.json; do
      for mode in --dry-run --launch; do
        rm -rf "$data" "$work/held" "$work/release"
        stand_in_runtime
        mkdir -p "$data/config"
        printf 'key_key.jump:key.keyboard.space\nlang:de_de\n' >"$data/options.txt"
        printf '{"detail_settings": {"stars": false}}' >"$data/config/sodium-extra-options.json"
        cp "$data/$file" "$work/before"
        "$repo_root/scripts/wine-run.sh" "$stand_in" hold "$(windows_path "$data/$file")" \
          "$(windows_path "$work")" &
        holder=$!
        for _ in $(seq 600); do [ -e "$work/held" ] && break; sleep 0.1; done
        [ -e "$work/held" ] || fail "$file was never held"
        run_launcher "$mode"
        : >"$work/release"
        wait "$holder" || fail "the holder of $file failed"
        cmp -s "$work/before" "$data/$file" || fail "$mode wrote over the held $file"
      done
    done
    ;;
  *)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
