#!/usr/bin/env bash
# What the real window costs a person using it, under Xvfb: CPU and page faults per key typed into
# the task editor's title at 12 keys a second, and CPU while the window sits idle, each for the
# program and its web process together (from /proc/PID/stat). The load average stands beside each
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
if [ "$tasks" -gt 0 ] || [ "$notes" -gt 0 ]; then
  node --input-type=module -e "
    import { generateWorkspace, writeWorkspaceStore } from '$here/../tests/e2e/workspace_fixture.mjs';
    await writeWorkspaceStore(process.argv[1], generateWorkspace({ tasks: $tasks, notes: $notes }));
  " "$store_folder"
fi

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

load() { cut -d' ' -f1 /proc/loadavg; }
hz=$(getconf CLK_TCK)
now_ms() { date +%s%3N; }
# CPU in clock ticks and minor page faults of the program, then of the web process:
# "ticks faults ticks faults".
usage() {
  awk '{ sub(/^.*\) /, ""); printf "%d %d ", $12 + $13, $8 } END { print "" }' \
    "/proc/$program_pid/stat" "/proc/$web_pid/stat"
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

# Opens the task editor with its Add button, the primary blue right of the navigation.
xdotool windowfocus --sync "$window" 2>/dev/null || true
facts=$(python3 "$shots" "$window" "$work/shot.png")
read -r add_x add_y <<<"$(python3 -c "import json, sys; f = json.loads(sys.argv[1]); b = [b for b in f['primary'] if b[0] > 260][0]; print((b[0] + b[2]) // 2, (b[1] + b[3]) // 2)" "$facts")"
xdotool mousemove --window "$window" "$add_x" "$add_y" click 1
sleep 4

keys=30
text=$(head -c "$keys" <<<"Pay the electricity bill before Friday noon")
read -r pt0 pf0 wt0 wf0 <<<"$(usage)"; s0=$(now_ms); l0=$(load)
xdotool type --window "$window" --delay 83 "$text"
sleep 4  # until the last key's work is done
read -r pt1 pf1 wt1 wf1 <<<"$(usage)"; s1=$(now_ms)
# SHOT=FILE keeps a picture of the window after typing, to see where the keys went.
[ -n "${SHOT:-}" ] && python3 "$shots" "$window" "$SHOT" >/dev/null
# The idle rate over the same time is not the keys' doing.
awk -v pt="$((pt1 - pt0))" -v wt="$((wt1 - wt0))" -v pf="$((pf1 - pf0))" -v wf="$((wf1 - wf0))" \
  -v hz="$hz" -v ms="$((s1 - s0))" -v idle="$idle" -v keys="$keys" -v load="$l0" -v tasks="$tasks" -v notes="$notes" 'BEGIN {
    cpu_ms = 1000 * (pt + wt) / hz - idle / 100 * ms
    printf "tasks %d, notes %d: %.0f ms of CPU and %.0f page faults per key (program %.0f ms, %.0f faults; web process %.0f ms, %.0f faults; raw, idle not taken off), %d keys at 12 a second (load %s)\n",
      tasks, notes, cpu_ms / keys, (pf + wf) / keys, 1000 * pt / hz / keys, pf / keys, 1000 * wt / hz / keys, wf / keys, keys, load
  }'
say_idle " with the caret in the title"
