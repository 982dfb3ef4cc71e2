#!/usr/bin/env bash
# A key typed into the real window draws the field it changed, and not much more: with the pointer
# over the page, as it is after clicking Add, twelve keys typed at four a second may be drawn in at
# most three rectangles each (text, caret, and one to spare), not at the frame rate of something
# animating meanwhile. Usage: frames_per_key.sh PROGRAM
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
xdotool mousemove --window "$window" "$add_x" "$add_y" click 1
sleep 2  # the editor is open, its title field focused, the pointer over the dialog

keys=12
read -r reports _ <<<"$(python3 "$here/window_frames.py" "$window" 1 \
  xdotool type --window "$window" --delay 250 "Water plants")"
[ "$reports" -le $((keys * 3)) ] || fail "$keys keys drawn in $reports rectangles"
echo "frames per key: $keys keys drawn in $reports rectangles"
