#!/usr/bin/env bash
# A key typed into the real window draws the field it changed, and not much more: with the pointer
# over the page, as it is after clicking Add, twelve keys typed at four a second may be drawn in at
# most three rectangles each (text, caret, and one to spare), not at the frame rate of something
# animating meanwhile. Usage: frames_per_key.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/private_display.sh"

start_program_window "$program"
read -r add_x add_y <<<"$(add_button_point)"
xdotool mousemove --window "$window" "$add_x" "$add_y" click 1
sleep 2  # the editor is open, its title field focused, the pointer over the dialog

keys=12
read -r reports _ <<<"$(python3 "$here/window_frames.py" "$window" 1 \
  xdotool type --window "$window" --delay 250 "Water plants")"
[ "$reports" -le $((keys * 3)) ] || fail "$keys keys drawn in $reports rectangles"
echo "frames per key: $keys keys drawn in $reports rectangles"
