#!/usr/bin/env bash
# The window comes back at the size it was closed at: a first start opens 1280 x 800, a window
# resized and closed is written to window.ini beside the workspace and opens at that size the
# next time, a kept maximised state asks to be maximised again, and an unreadable file gives a
# first start's size and is written anew on close. Ctrl+W and Ctrl+Q close it as well.
# Usage: window_size.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/private_display.sh"
kept="$store_folder/window.ini"

window=""
start() {
  setsid "${isolated[@]}" dbus-run-session -- "$program" 2>>"$work/app.stderr" &
  app_pid=$!
  groups+=("$app_pid")
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' | head -n1) ||
    fail "no window"
}
size() { eval "$(xdotool getwindowgeometry --shell "$window")"; echo "${WIDTH}x${HEIGHT}"; }
close() {
  python3 "$here/close_window.py" "$window"
  timeout 30 tail --pid="$app_pid" -f /dev/null || fail "the program did not end"
  groups=()
}
# Ctrl+W and Ctrl+Q end the program as closing the window does. GTK 3 takes keys only from the
# focused window.
close_by_key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$1"
  timeout 30 tail --pid="$app_pid" -f /dev/null || fail "$1 did not end the program"
  groups=()
}

start
[ "$(size)" = 1280x800 ] || fail "a first start opened at $(size)"
xdotool windowsize --sync "$window" 900 600
close
grep -qx "width=900" "$kept" && grep -qx "height=600" "$kept" && grep -qx "maximized=false" "$kept" ||
  fail "window.ini after a resize: $(cat "$kept" 2>/dev/null)"

start
[ "$(size)" = 900x600 ] || fail "the window came back at $(size), not 900x600"
xdotool windowsize --sync "$window" 950 650
sleep 1  # the window keeps the size it has laid out, a frame after the resize
close_by_key ctrl+w
grep -qx "width=950" "$kept" || fail "window.ini after Ctrl+W: $(cat "$kept")"
start
[ "$(size)" = 950x650 ] || fail "the window came back at $(size), not 950x650"
close_by_key ctrl+q

# No window manager runs here to maximise it, so the state the window asks for is read.
printf '[window]\nwidth=1000\nheight=700\nmaximized=true\n' >"$kept"
start
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ ||
  fail "a maximised window did not ask to be maximised: $(xprop -id "$window" _NET_WM_STATE)"
[ "$(size)" = 1000x700 ] || fail "the maximised window's own size came back as $(size)"
close

printf '\x00\xffwidth=nothing' >"$kept"
start
[ "$(size)" = 1280x800 ] || fail "an unreadable window.ini gave $(size)"
close
grep -qx "width=1280" "$kept" || fail "window.ini was not written anew: $(cat "$kept")"
echo "window size: 1280x800 first, 900x600 kept, closed by Ctrl+W and Ctrl+Q, maximised state asked for, unreadable file replaced"
