#!/usr/bin/env bash
# Starts the real desktop program under Xvfb with a private HOME, sees its window and the entries
# it writes at start-up, closes the window as a window manager would, and expects exit status 0.
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
app_pid=""; xvfb_pid=""
cleanup() {
  # The program runs in a process group of its own, with its bus and web processes.
  [ -n "$app_pid" ] && kill -- "-$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "desktop smoke: $*" >&2; [ -f "$work/stderr" ] && cat "$work/stderr" >&2; exit 1; }

export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

# A clean environment: nothing of the caller's session (its bus, its keyring) leaks in.
setsid env -i PATH="$PATH" HOME="$HOME" DISPLAY="$DISPLAY" XDG_DATA_HOME="$XDG_DATA_HOME" \
  XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_CACHE_HOME="$XDG_CACHE_HOME" \
  XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" dbus-run-session -- "$program" 2>"$work/stderr" &
app_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' | head -n1) || fail "no window captioned Tessellon"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 1280 ] && [ "$HEIGHT" -eq 800 ] || fail "window is ${WIDTH}x${HEIGHT}, want 1280x800"

store="$XDG_DATA_HOME/net.palandrix.Tessellon/workspace.sqlite3"
entry() { sqlite3 -readonly "$store" "SELECT value FROM kv WHERE key = '$1'" 2>/dev/null || true; }
for _ in $(seq 300); do
  [ -n "$(entry tallyforge_mvvm_settings_v1)" ] && [ -n "$(entry tallyforge_state_v2)" ] && break
  sleep 0.1
done
[ "$(entry tallyforge_state_v2)" = '{"tasks":[],"notes":[]}' ] || fail "workspace entry: $(entry tallyforge_state_v2)"
[ "$(entry tallyforge_mvvm_settings_v1)" = '{"language":"zh","aiProvider":"openai"}' ] ||
  fail "settings entry: $(entry tallyforge_mvvm_settings_v1)"

# Through the bridge: the third Tab reaches the language button, after Export and Import.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" Tab Tab Tab space
for _ in $(seq 100); do
  [ "$(entry tallyforge_mvvm_settings_v1)" = '{"language":"en","aiProvider":"openai"}' ] && break
  sleep 0.1
done
[ "$(entry tallyforge_mvvm_settings_v1)" = '{"language":"en","aiProvider":"openai"}' ] ||
  fail "the language button did not switch to English: $(entry tallyforge_mvvm_settings_v1)"

# A task added through the window reaches the store: four more Tabs pass the navigation and reach
# Add; the editor opens on its title field; nine Tabs pass the tag, the two selectors, the date's
# three parts, the description and the AI button, and reach Save.
xdotool key --window "$window" Tab Tab Tab Tab space
sleep 2  # the editor opens once the command has been answered
xdotool type --window "$window" --delay 20 "Smoke task"
xdotool key --window "$window" Tab Tab Tab Tab Tab Tab Tab Tab Tab space
for _ in $(seq 100); do
  entry tallyforge_state_v2 | grep -q '"title":"Smoke task"' && break
  sleep 0.1
done
entry tallyforge_state_v2 | grep -q '"title":"Smoke task","tag":"","priority":"Medium","status":"Open"' ||
  fail "the task added in the window is not in the store: $(entry tallyforge_state_v2)"

# The window draws in software: no graphics driver is loaded on the program's side of it.
program_pid=$(pgrep -s "$app_pid" -x tessellon | head -n1) || fail "no tessellon process"
! grep -q '_dri\.so' "/proc/$program_pid/maps" || fail "the program loaded a graphics driver"

python3 "$here/close_window.py" "$window"
status=0
timeout 30 tail --pid="$app_pid" -f /dev/null || fail "the program did not end after its window closed"
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "desktop smoke: window ${WIDTH}x${HEIGHT}, start-up entries written, language switched, task added, no graphics driver, exit 0"
