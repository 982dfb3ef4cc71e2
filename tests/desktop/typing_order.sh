#!/usr/bin/env bash
# Types into the real window at a person's speed (12 keys a second) and clicks Save the moment the
# last key is down, in the task editor, the note editor and the API key field, then reads what was
# kept: the store through sqlite3, the key through the keyring. Nothing typed may be cut short or
# land elsewhere, however far the page is behind the keys.
# Usage: typing_order.sh PROGRAM [TASKS]; with TASKS, that many tasks are in the store first.
set -euo pipefail
program=$(realpath "$1")
tasks=${2:-0}
here=$(dirname "$(realpath "$0")")
source "$here/private_display.sh"
if [ "$tasks" -gt 0 ]; then seed_workspace "$tasks"; fi

# A keyring on the program's own bus; the bus's address is kept so that the key can be looked up.
setsid "${isolated[@]}" dbus-run-session -- bash -c '
  echo "$DBUS_SESSION_BUS_ADDRESS" >"$1"
  gnome-keyring-daemon --unlock --components=secrets <<<"" >/dev/null
  exec "$2"' keyring "$work/bus" "$program" 2>"$work/app.stderr" &
groups+=($!)
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' | head -n1) || fail "no window"
wait_for_start_up_entries || fail "the program wrote no start-up entries"
xdotool windowfocus --sync "$window" 2>/dev/null || true

# Where the page's colours lie once two pictures in a row agree; `f` in the Python expression.
facts=""
settle() {
  local previous="" now
  for _ in $(seq 60); do
    sleep 0.3
    now=$(python3 "$here/window_shot.py" "$window" "$work/shot.png")
    [ "$now" = "$previous" ] && break
    previous=$now
  done
  facts=$now
}
point() { python3 -c "import json, sys; f = json.loads(sys.argv[1]); b = $1; print((b[0] + b[2]) // 2, (b[1] + b[3]) // 2)" "$facts"; }
click_at() { xdotool mousemove --window "$window" $1 click 1; }
# The Add button of the shown pane, and the Save button of the dialog over it (the only primary
# blue left undimmed, as wide as the card).
add_button='[b for b in f["primary"] if b[0] > 260][0]'
dialog_save='[b for b in f["primary"] if b[2] - b[0] > 500][0]'

# Types at a person's pace and clicks Save with no pause after the last key.
type_then_save() {
  xdotool type --window "$window" --delay 83 "$1"
  click_at "$2"
}

wait_for() { for _ in $(seq 150); do eval "$1" && return 0; sleep 0.1; done; return 1; }
workspace_has() { entry tallyforge_state_v2 | grep -qF "$1"; }

settle
click_at "$(point "$add_button")"
settle
type_then_save "Pay electricity bill" "$(point "$dialog_save")"
wait_for 'workspace_has "\"title\":\"Pay"' || fail "no task was saved: $(entry tallyforge_state_v2)"
sleep 2
workspace_has '"title":"Pay electricity bill"' || fail "the task was saved as: $(entry tallyforge_state_v2)"

# The second button of the navigation, under the active one, shows the notes.
settle
click_at "$(point '[b for b in f["primary"] if b[0] < 100][0]' | awk '{print $1, $2 + 55}')"
settle
click_at "$(point "$add_button")"
settle
type_then_save "Call the plumber about the leak" "$(point "$dialog_save")"
wait_for 'workspace_has "\"title\":\"Call"' || fail "no note was saved: $(entry tallyforge_state_v2)"
sleep 2
workspace_has '"title":"Call the plumber about the leak"' ||
  fail "the note was saved as: $(entry tallyforge_state_v2)"

# The API key's Save is the lowest grey button at the right edge; its field stands left of it.
settle
save_key='max((b for b in f["soft"] if b[2] > f["width"] - 60), key=lambda b: b[1])'
read -r save_x save_y <<<"$(point "$save_key")"
click_at "$((save_x - 300)) $save_y"
type_then_save "sk-test-FAKE1234" "$save_x $save_y"
key() { DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus") secret-tool lookup provider openai 2>/dev/null || true; }
wait_for '[ -n "$(key)" ]' || fail "no API key was kept"
sleep 2
[ "$(key)" = "sk-test-FAKE1234" ] || fail "the API key was kept as: $(key)"
echo "desktop typing order: task, note and API key kept whole at 12 keys a second"
