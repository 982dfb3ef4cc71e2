#!/usr/bin/env bash
# Keys that the page leaves unhandled (letters and Escape with no field focused) come to the
# window's key handlers twice; counted twice, the page would hold the next click for a second,
# waiting for keys that never come. A click on Add after them must open the editor at once.
# Usage: unhandled_keys.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/private_display.sh"

setsid "${isolated[@]}" dbus-run-session -- "$program" 2>"$work/app.stderr" &
groups+=($!)
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' | head -n1) || fail "no window"
wait_for_start_up_entries || fail "the program wrote no start-up entries"
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 2
facts=$(python3 "$here/window_shot.py" "$window" "$work/shot.png")
read -r add_x add_y <<<"$(python3 -c "import json, sys; f = json.loads(sys.argv[1]); b = [b for b in f['primary'] if b[0] > 260][0]; print((b[0] + b[2]) // 2, (b[1] + b[3]) // 2)" "$facts")"
# Pressed as a person presses them (through the X server, not sent to the window), so that they
# carry the server's time.
xdotool key t a s k Escape q w e
sleep 1.5
xdotool mousemove --window "$window" "$add_x" "$add_y"
sleep 0.5
# The editor's card is the first large rectangle the window draws after the click.
opened=$(python3 "$here/window_frames.py" "$window" 2 --larger-than 200000 xdotool click 1 |
  sed 's/.*first at //; s/ ms,.*//')
[ "$opened" != none ] || fail "the click on Add opened nothing"
[ "$opened" -lt 800 ] || fail "the click on Add was held for $opened ms"
echo "unhandled keys: the click on Add opened the editor after $opened ms"
