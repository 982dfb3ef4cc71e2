#!/usr/bin/env bash
# Keys that the page leaves unhandled (letters and Escape with no field focused) come to the
# window's key handlers twice; counted twice, the page would hold the next click for a second,
# waiting for keys that never come. A click on Add after them must open the editor at once.
# Usage: unhandled_keys.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/private_display.sh"

start_program_window "$program"
read -r add_x add_y <<<"$(add_button_point)"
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
