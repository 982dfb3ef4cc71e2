#!/usr/bin/env bash
# Starts the real desktop program under Xvfb with a private HOME, sees its window and the entries
# it writes at start-up, closes the window as a window manager would, and expects exit status 0
# with no folder of WebKit's own left behind.
# With a desktop entry as second argument, the window's WM_CLASS must be its StartupWMClass, by
# which a shell finds the entry and its icon.
set -euo pipefail
program=$(realpath "$1")
desktop_entry=${2:-}
here=$(dirname "$(realpath "$0")")
source "$here/private_display.sh"

setsid "${isolated[@]}" dbus-run-session -- "$program" 2>"$work/app.stderr" &
app_pid=$!
groups+=("$app_pid")

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' | head -n1) || fail "no window captioned Tessellon"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 1280 ] && [ "$HEIGHT" -eq 800 ] || fail "window is ${WIDTH}x${HEIGHT}, want 1280x800"

if [ -n "$desktop_entry" ]; then
  wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
  wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')  # the class part
  [ "$wm_class" = "$wanted" ] || fail "WM_CLASS class is '$wm_class', the desktop entry says '$wanted'"
fi

wait_for_start_up_entries || true
[ "$(entry tallyforge_state_v2)" = '{"tasks":[],"notes":[]}' ] || fail "workspace entry: $(entry tallyforge_state_v2)"
[ "$(entry tallyforge_mvvm_settings_v1)" = '{"language":"zh","aiProvider":"openai"}' ] ||
  fail "settings entry: $(entry tallyforge_mvvm_settings_v1)"

# Through the bridge: the fifth Tab reaches the language button, after the shortcuts button,
# Export, Import and History.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" Tab Tab Tab Tab Tab space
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
# The page runs in WebKit's sandbox: its web process is started by bubblewrap.
web_pid=$(pgrep -s "$app_pid" -x WebKitWebProces | head -n1) || fail "no web process"
[ "$(ps -o comm= -p "$(ps -o ppid= -p "$web_pid" | tr -d ' ')")" = bwrap ] ||
  fail "the web process runs outside WebKit's sandbox"

python3 "$here/close_window.py" "$window"
status=0
timeout 30 tail --pid="$app_pid" -f /dev/null || fail "the program did not end after its window closed"
wait "$app_pid" || status=$?
groups=()
[ "$status" -eq 0 ] || fail "exit status $status"
# The web-view keeps nothing of its own: no cache or data folder under the program's name.
for folder in "$XDG_CACHE_HOME/tessellon" "$XDG_DATA_HOME/tessellon"; do
  [ ! -e "$folder" ] || fail "WebKit made $folder"
done
echo "desktop smoke: window ${WIDTH}x${HEIGHT}, start-up entries written, language switched, task added, no graphics driver, sandboxed web process, no WebKit folders, exit 0"
