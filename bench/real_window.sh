#!/usr/bin/env bash
# What the real window costs a person using it, under Xvfb: CPU and page faults per key typed into
# the task editor's title at 12 keys a second, and CPU while the window sits idle, each for the
# program and its web process together (from /proc/PID/stat, ended threads included); and
# how long the window takes to show a view switch, a ticked task, a search key and the task editor,
# read from what the X server saw it draw (tests/desktop/window_frames.py, X Damage: no reading of
# the window's pixels competing with the program for the CPU). The load average stands beside each
# figure: the machine may be shared.
#   [SHOT=FILE] bench/real_window.sh [PROGRAM] [TASKS] [NOTES]
# PROGRAM defaults to build/release/tessellon; TASKS and NOTES (default 0) tasks and notes are
# generated into the store first, as bench/seed_store.mjs does.
set -euo pipefail
program=$(realpath "${1:-build/release/tessellon}")
tasks=${2:-0}
notes=${3:-0}
here=$(dirname "$(realpath "$0")")
shots="$here/../tests/desktop/window_shot.py"
# A private display, HOME and data folder; the session's process group ends with the script.
source "$here/../tests/desktop/private_display.sh"
if [ "$tasks" -gt 0 ] || [ "$notes" -gt 0 ]; then seed_workspace "$tasks" "$notes"; fi

setsid dbus-run-session -- "$program" 2>/dev/null &
session_pid=$!
groups+=("$session_pid")
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' | head -n1)
program_pid=""
for _ in $(seq 100); do
  program_pid=$(pgrep -s "$session_pid" -x "$(basename "$program" | cut -c1-15)" | head -n1 || true)
  [ -n "$program_pid" ] && break
  sleep 0.1
done
web_pid=""
for _ in $(seq 300); do  # by its name, cut to 15 characters; bwrap's arguments name it too
  web_pid=$(pgrep -s "$session_pid" -x WebKitWebProces | head -n1 || true)
  [ -n "$web_pid" ] && break
  sleep 0.1
done
[ -n "$program_pid" ] && [ -n "$web_pid" ] || { echo "no program or web process" >&2; exit 1; }
sleep 12  # start-up done, the first frame drawn

source "$here/process_cpu.sh"
hz=1000000  # the CPU figures below are in microseconds
minor_faults() { awk '{ sub(/^.*\) /, ""); print $8 }' /proc/"$1"/stat; }
# CPU and minor page faults of the program, then of the web process: "cpu faults cpu faults".
usage() {
  echo "$(run_time "$program_pid") $(minor_faults "$program_pid") $(run_time "$web_pid") $(minor_faults "$web_pid")"
}

# Percent of a core both processes use over 20 s of doing nothing.
# Prints the total, then the program's and the web process's shares.
idle_percent() {
  local p0 w0 p1 w1 s0 s1
  read -r p0 _ w0 _ <<<"$(usage)"; s0=$(now_ms)
  sleep 20
  read -r p1 _ w1 _ <<<"$(usage)"; s1=$(now_ms)
  awk -v p="$((p1 - p0))" -v w="$((w1 - w0))" -v hz="$hz" -v ms="$((s1 - s0))" 'BEGIN {
    share = 100 / hz / (ms / 1000)
    printf "%.1f %.1f %.1f", (p + w) * share, p * share, w * share
  }'
}

say_idle() {
  local l0 total program web
  l0=$(load)
  read -r total program web <<<"$(idle_percent)"
  echo "tasks $tasks, notes $notes: idle$1 $total % of a core over 20 s (program $program, web process $web; load $l0)"
  idle=$total
}
say_idle ""

xdotool windowfocus --sync "$window" 2>/dev/null || true
facts=$(python3 "$shots" "$window" "$work/shot.png")
# The current view's navigation button is the primary blue left of the pane, the other two are
# below it; Add is the primary blue right of the navigation.
# The table's first row lies under the first thin grey line that starts where Add does, with its
# tick box near its left end.
read -r nav_x nav_y nav_step add_x add_y tick_x tick_y <<<"$(python3 -c "
import json, sys
f = json.loads(sys.argv[1])
nav = [b for b in f['primary'] if b[0] < 260][0]
add = [b for b in f['primary'] if b[0] > 260][0]
lines = [b for b in f['soft'] if b[0] == add[0] and b[3] - b[1] <= 1 and b[1] > add[3]]
tick = (add[0] + 16, lines[0][3] + 23) if lines else (0, 0)  # an empty table has no row to tick
print((nav[0] + nav[2]) // 2, (nav[1] + nav[3]) // 2, nav[3] - nav[1] + 8,
      (add[0] + add[2]) // 2, (add[1] + add[3]) // 2, *tick)" "$facts")"
# Runs an xdotool command and prints the ms until the last rectangle larger than PIXELS the window
# drew within a second after it: what a view switch or a tick draws may come in more than one
# frame, and a caret's blink, the clock's tick and a button's pressed look are smaller. The start
# of xdotool itself, a few ms, is counted in.
drawn_after() {
  local pixels=$1
  shift
  python3 "$here/../tests/desktop/window_frames.py" "$window" 1 --larger-than "$pixels" xdotool "$@" |
    sed 's/.*last at //; s/ ms.*//'
}
click_at() { drawn_after "$1" mousemove --window "$window" "$2" "$3" click 1; }
median() { tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
notes_ms=(); calendar_ms=(); tasks_ms=()
for _ in 1 2 3; do
  notes_ms+=("$(click_at 200000 "$nav_x" $((nav_y + nav_step)))")
  calendar_ms+=("$(click_at 200000 "$nav_x" $((nav_y + 2 * nav_step)))")
  tasks_ms+=("$(click_at 200000 "$nav_x" "$nav_y")")
done
echo "tasks $tasks, notes $notes: switching views, until drawn: notes $(echo "${notes_ms[@]}" | median) ms, calendar $(echo "${calendar_ms[@]}" | median) ms, tasks $(echo "${tasks_ms[@]}" | median) ms (each the median of 3: ${notes_ms[*]} / ${calendar_ms[*]} / ${tasks_ms[*]}; load $(load))"
if [ "$tick_x" -gt 0 ]; then
  tick_ms=()
  for _ in 1 2 3; do tick_ms+=("$(click_at 20000 "$tick_x" "$tick_y")"); done
  echo "tasks $tasks, notes $notes: ticking a task, until drawn: $(echo "${tick_ms[@]}" | median) ms (median of ${tick_ms[*]}; load $(load))"
fi
# Search: each key of a query typed into the search field (Ctrl+F), until the table below it shows
# the answer (the field's own line is smaller); then Escape, which clears it and brings every task
# back.
xdotool key ctrl+f  # through the X server, as a person presses it
sleep 1
search_ms=()
read -r sp0 _ sw0 _ <<<"$(usage)"
for key in t a s k space 1 2; do
  search_ms+=("$(drawn_after 50000 key "$key")")
done
read -r sp1 _ sw1 _ <<<"$(usage)"
clear_ms=$(drawn_after 50000 key Escape)
echo "tasks $tasks, notes $notes: search, one key typed until the table shows the answer: $(echo "${search_ms[@]}" | median) ms (median of ${search_ms[*]}; CPU a key: program $(((sp1 - sp0) / 7000)) ms, web process $(((sw1 - sw0) / 7000)) ms, idle not taken off); Escape until every task is back: $clear_ms ms (load $(load))"
sleep 1

# Opens the task editor: until the window draws a rectangle as large as the dialog's card (the
# button's pressed look, a caret's blink and the clock's tick are smaller).
xdotool mousemove --window "$window" "$add_x" "$add_y"
sleep 0.5
editor_ms=$(python3 "$here/../tests/desktop/window_frames.py" "$window" 1 --larger-than 200000 \
  xdotool click 1 | sed 's/.*first at //; s/ ms,.*//')
echo "tasks $tasks, notes $notes: opening the task editor, until drawn: $editor_ms ms (load $(load))"
sleep 0.5

keys=30
text=$(head -c "$keys" <<<"Pay the electricity bill before Friday noon")
read -r pt0 pf0 wt0 wf0 <<<"$(usage)"; s0=$(now_ms); l0=$(load)
# The rectangles the window draws meanwhile: a key should draw its field, not frame after frame.
drawn=$(python3 "$here/../tests/desktop/window_frames.py" "$window" 4 \
  xdotool type --window "$window" --delay 83 "$text" | awk '{ print $1 }')
read -r pt1 pf1 wt1 wf1 <<<"$(usage)"; s1=$(now_ms)
# SHOT=FILE keeps a picture of the window after typing, to see where the keys went.
[ -n "${SHOT:-}" ] && python3 "$shots" "$window" "$SHOT" >/dev/null
# The idle rate over the same time is not the keys' doing.
awk -v pt="$((pt1 - pt0))" -v wt="$((wt1 - wt0))" -v pf="$((pf1 - pf0))" -v wf="$((wf1 - wf0))" \
  -v hz="$hz" -v ms="$((s1 - s0))" -v idle="$idle" -v keys="$keys" -v drawn="$drawn" -v load="$l0" -v tasks="$tasks" -v notes="$notes" 'BEGIN {
    cpu_ms = 1000 * (pt + wt) / hz - idle / 100 * ms
    printf "tasks %d, notes %d: %.0f ms of CPU, %.0f page faults and %.1f rectangles drawn per key (program %.0f ms, %.0f faults; web process %.0f ms, %.0f faults; raw, idle not taken off), %d keys at 12 a second (load %s)\n",
      tasks, notes, cpu_ms / keys, (pf + wf) / keys, drawn / keys, 1000 * pt / hz / keys, pf / keys, 1000 * wt / hz / keys, wf / keys, keys, load
  }'
say_idle " with the caret in the title"
