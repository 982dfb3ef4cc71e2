#!/usr/bin/env bash
# One writer per workspace, under Xvfb with a private HOME. A second desktop launch on the same
# session bus brings the first window forward and exits 0; tessellon-web on the desktop's data
# folder, and a desktop launch on another bus while tessellon-web holds the folder, each refuse
# with one line and exit 1, leaving the store's files byte for byte as they were. The refused
# desktop also shows the reason in a message window, and exits once that is closed. With a third
# argument, a picture of that window is saved in that folder.
set -euo pipefail
desktop=$(realpath "$1")
web=$(realpath "$2")
shots=${3:-}
here=$(dirname "$(realpath "$0")")
source "$here/private_display.sh"

in_use="is in use by another process"
folder_digest() { (cd "$store_folder" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

# One session bus shared by both desktop launches. It too starts clean: the services it starts on
# demand, such as a keyring, must not find the caller's.
bus=$("${isolated[@]}" dbus-daemon --session --fork --print-address=1 --print-pid=1 | tr '\n' ' ')
read -r bus_address bus_pid <<<"$bus"
pids+=("$bus_pid")
on_bus=("${isolated[@]}" DBUS_SESSION_BUS_ADDRESS="$bus_address")

setsid "${on_bus[@]}" "$desktop" 2>"$work/first.stderr" &
first=$!
groups+=("$first")
timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' >/dev/null ||
  fail "no window from the first launch"
wait_for_start_up_entries || fail "the first launch wrote no start-up entries"

status=0
timeout 60 "${on_bus[@]}" "$desktop" 2>"$work/second.stderr" || status=$?
[ "$status" -eq 0 ] || fail "second launch: exit status $status, want 0"
kill -0 "$first" 2>/dev/null || fail "the first launch ended when the second started"
sleep 1  # a window the second launch made would be mapped by now
[ "$(program_windows | wc -l)" -eq 1 ] || fail "$(program_windows | wc -l) windows after two launches"

before=$(folder_digest)
status=0
timeout 30 "${isolated[@]}" "$web" --data-dir "$store_folder" >"$work/web.out" \
  2>"$work/web.stderr" || status=$?
[ "$status" -eq 1 ] || fail "tessellon-web beside the desktop: exit status $status, want 1"
grep -q "$in_use" "$work/web.stderr" || fail "tessellon-web did not say the workspace is in use"
[ "$(wc -l <"$work/web.stderr")" -eq 1 ] || fail "tessellon-web said more than one line"
[ ! -s "$work/web.out" ] || fail "tessellon-web started serving: $(cat "$work/web.out")"
[ "$(folder_digest)" = "$before" ] || fail "the store changed when tessellon-web was refused"

python3 "$here/close_window.py" "$(program_windows | head -n1)"
timeout 30 tail --pid="$first" -f /dev/null || fail "the desktop did not end after its window closed"
wait "$first" || fail "the desktop ended with status $?"
groups=()

# The other way round, with the desktop on a bus of its own: the lock alone keeps it out.
setsid "${isolated[@]}" "$web" --data-dir "$store_folder" >"$work/web.out" 2>"$work/web.stderr" &
web_pid=$!
groups+=("$web_pid")
for _ in $(seq 100); do [ -s "$work/web.out" ] && break; sleep 0.1; done
[ -s "$work/web.out" ] || fail "tessellon-web did not start on the freed folder"
before=$(folder_digest)
setsid "${isolated[@]}" dbus-run-session -- "$desktop" 2>"$work/refused.stderr" &
refused=$!
groups+=("$refused")
timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' >/dev/null ||
  fail "the refused desktop showed no message"
[ "$(program_windows | wc -l)" -eq 1 ] || fail "the refused desktop opened more than its message"
message=$(program_windows)
sleep 1  # drawn by now
shot=${shots:-$work}/refused-desktop-message.png
[ -z "$shots" ] || mkdir -p "$shots"
size=$(python3 "$here/window_shot.py" "$message" "$shot" |
  python3 -c 'import json, sys; facts = json.load(sys.stdin); print(facts["width"], facts["height"])')
read -r width height <<<"$size"
# A message, not the main window (1280 x 800).
[ "$width" -lt 1000 ] && [ "$height" -lt 600 ] || fail "the refused desktop's window is $size pixels"
grep -q "$in_use" "$work/refused.stderr" || fail "the desktop did not say the workspace is in use"
kill -0 "$refused" 2>/dev/null || fail "the refused desktop ended while its message was shown"

python3 "$here/close_window.py" "$message"
timeout 30 tail --pid="$refused" -f /dev/null || fail "the refused desktop did not end once its message closed"
status=0
wait "$refused" || status=$?
[ "$status" -eq 1 ] || fail "desktop beside tessellon-web: exit status $status, want 1"
[ "$(folder_digest)" = "$before" ] || fail "the store changed when the desktop was refused"

echo "single writer: second launch exit 0 with one window; tessellon-web and desktop refused with exit 1, store unchanged; the desktop showed why"
