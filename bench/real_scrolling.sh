#!/usr/bin/env bash
# Scrolling the task table of the real window with the mouse wheel, under Xvfb, against the same
# GTK 3 + WebKitGTK host showing a plain page: the app's document with every task's row in the
# table, its stylesheet and no script (bench/write_plain_page.mjs has Chromium write it through
# tessellon-web). Both windows stay open and take turns pass by pass, the other one unmapped. A
# pass scrolls NOTCHES notches down at 10 a second, looks at the view, then scrolls back up.
# Per notch, for the program (or the bench host) and its web process together: the CPU (from
# /proc/PID/stat, each window's idle rate taken off), the
# rectangles the window drew and their area in windows (tests/desktop/window_frames.py); per
# rectangle drawn, the CPU; how much of the view was blank when the wheel stopped below
# (bench/blank_rows.py); and how long the window went on drawing once it stopped above. The load average
# stands beside each figure: the machine may be shared.
#   [SHOTS=FOLDER] bench/real_scrolling.sh [BUILD_DIR] [TASKS] [NOTES] [PASSES] [NOTCHES]
# BUILD_DIR is built with the bench preset (it needs bench/startup_probe), default build/bench;
# 10,000 tasks, 2,000 notes, 5 passes of 30 notches by default. SHOTS keeps pictures of each
# window as scrolling down stopped and 1.5 s later, for seeing that both scrolled the same table.
set -euo pipefail
build=$(realpath "${1:-build/bench}")
tasks=${2:-10000}
notes=${3:-2000}
passes=${4:-5}
notches=${5:-30}
here=$(dirname "$(realpath "$0")")
frames="$here/../tests/desktop/window_frames.py"
# A private display, HOME and data folder; the sessions' process groups end with the script.
source "$here/../tests/desktop/private_display.sh"
seed_workspace "$tasks" "$notes"
node "$here/write_plain_page.mjs" "$build" "$tasks" "$notes" "$work/plain.html"

source "$here/process_cpu.sh"

# Starts a program in a session of its own on the data folder DATA and waits until its window is
# shown (the other window is unmapped by then); sets `window`, `program_pid` and `web_pid`.
start_window() {
  local data=$1 session_pid
  shift
  setsid env XDG_DATA_HOME="$data" dbus-run-session -- "$@" >/dev/null 2>&1 &
  session_pid=$!
  groups+=("$session_pid")
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' | head -n1)
  program_pid=""; web_pid=""
  for _ in $(seq 300); do  # by their names, cut to 15 characters
    program_pid=$(pgrep -s "$session_pid" -x "$(basename "$1" | cut -c1-15)" | head -n1 || true)
    web_pid=$(pgrep -s "$session_pid" -x WebKitWebProces | head -n1 || true)
    [ -n "$program_pid" ] && [ -n "$web_pid" ] && break
    sleep 0.1
  done
  if [ -z "$program_pid" ] || [ -z "$web_pid" ]; then fail "no program or web process for $1"; fi
}

# Waits until both processes of a window use under a tenth of a core over a second: a page of
# 10,000 rows is laid out and painted for seconds after it has loaded.
wait_until_quiet() {
  local p0 w0
  for _ in $(seq 60); do
    p0=$(run_time "$2"); w0=$(run_time "$3")
    sleep 1
    [ $(( $(run_time "$2") + $(run_time "$3") - p0 - w0 )) -lt 100000 ] && return 0
  done
  fail "the window of $2 never settled"
}

# Microseconds of CPU a second both processes of a window use while it shows and does nothing.
idle_rate() {
  local p0 w0 s0
  p0=$(run_time "$2"); w0=$(run_time "$3"); s0=$(now_ms)
  sleep 10
  echo $(( ($(run_time "$2") + $(run_time "$3") - p0 - w0) * 1000 / ($(now_ms) - s0) ))
}

start_window "$XDG_DATA_HOME" "$build/tessellon"
app=("$window" "$program_pid" "$web_pid")
sleep 12  # start-up done, the first frame drawn
wait_until_quiet "${app[@]}"
app_idle=$(idle_rate "${app[@]}")
# The pointer stands over the middle of the table: its first row's line starts where Add does.
read -r width height pointer_x pointer_y column_x <<<"$(python3 -c "
import json, sys
f = json.loads(sys.argv[1])
add = [b for b in f['primary'] if b[0] > 260][0]
line = [b for b in f['soft'] if b[0] == add[0] and b[3] - b[1] <= 1 and b[1] > add[3]][0]
print(f['width'], f['height'], add[0] + (f['width'] - add[0]) // 2, line[3] + 240, add[0] + 4)
" "$(python3 "$here/../tests/desktop/window_shot.py" "$window" "$work/shot.png")")"
xdotool windowunmap --sync "$window"

mkdir -p "$work/plain-data"
start_window "$work/plain-data" "$build/bench/startup_probe" page "$work/plain.html" --stay
plain=("$window" "$program_pid" "$web_pid")
wait_until_quiet "${plain[@]}"
plain_idle=$(idle_rate "${plain[@]}")
xdotool windowunmap --sync "$window"

# A pass: the wheel down, a look at the view as it stopped, a pause for what follows to be drawn,
# the wheel back up. Run by window_frames.py, which watches the whole pass; reads its window and
# the rest from the environment.
wheel_pass() {
  xdotool click --repeat "$notches" --delay 100 5
  python3 "$here/blank_rows.py" "$window" "$column_x" "$shot_stopped" >"$work/blank"
  sleep 1.5
  if [ -n "$shot_settled" ]; then
    python3 "$here/../tests/desktop/window_shot.py" "$window" "$shot_settled" >/dev/null
  fi
  xdotool click --repeat "$notches" --delay 100 4
}

# One pass of NAME's window WINDOW PROGRAM_PID WEB_PID with IDLE microseconds a second taken off.
# Prints "CPU_US RECTANGLES PIXELS BLANK_LINES LINES DRAWING_AFTER_MS": what the window drew after
# the wheel stopped is timed by its frames, which redraw at least a tenth of it, not by the clock's
# tick.
scroll_pass() {
  local name=$1 window=$2 program=$3 web=$4 idle=$5 p0 w0 s0 drawn blank lines
  xdotool windowmap --sync "$window"
  wait_until_quiet "$window" "$program" "$web"  # the whole window is drawn again once shown
  xdotool mousemove --window "$window" "$pointer_x" "$pointer_y"
  sleep 0.5
  p0=$(run_time "$program"); w0=$(run_time "$web"); s0=$(now_ms)
  drawn=$(env notches="$notches" window="$window" column_x="$column_x" here="$here" work="$work" \
    shot_stopped="${SHOTS:+$SHOTS/$name-$pass-stopped.png}" shot_settled="${SHOTS:+$SHOTS/$name-$pass-settled.png}" \
    python3 "$frames" "$window" 1.5 --larger-than $((width * height / 10)) \
    bash -c "$(declare -f wheel_pass); wheel_pass" |
    sed -E 's/^([0-9]+) reports, ([0-9]+) pixels.*last at ([0-9]+|none) ms; the command ended at ([0-9]+) ms$/\1 \2 \3 \4/')
  read -r blank lines <"$work/blank"
  echo $(( $(run_time "$program") + $(run_time "$web") - p0 - w0 - idle * ($(now_ms) - s0) / 1000 )) \
    "$(awk '{ print $1, $2 }' <<<"$drawn")" "$blank" "$lines" \
    "$(awk '{ print $3 == "none" || $3 < $4 ? 0 : $3 - $4 }' <<<"$drawn")"
  xdotool windowunmap --sync "$window"
}

[ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS"
echo "scrolling $tasks tasks ($notes notes) in a ${width}x$height window: $passes passes of $notches notches" \
  "down and up at 10 a second; idle taken off: the app $((app_idle / 1000)) ms a second, the plain" \
  "page $((plain_idle / 1000)) ms a second"
for pass in $(seq "$passes"); do
  l0=$(load)
  # Which one goes first alternates, so that neither always follows the other.
  if [ $((pass % 2)) -eq 1 ]; then
    a=$(scroll_pass app "${app[@]}" "$app_idle"); p=$(scroll_pass plain "${plain[@]}" "$plain_idle")
  else
    p=$(scroll_pass plain "${plain[@]}" "$plain_idle"); a=$(scroll_pass app "${app[@]}" "$app_idle")
  fi
  awk -v pass="$pass" -v a="$a" -v p="$p" -v n=$((2 * notches)) -v window=$((width * height)) \
    -v load="$l0 to $(load)" 'BEGIN {
    split(a, x, " "); split(p, y, " ")
    printf "pass %d: CPU a notch: the app %.1f ms, the plain page %.1f ms, ratio %.2f; CPU a rectangle drawn: %.1f against %.1f ms, ratio %.2f (load %s)\n",
      pass, x[1] / 1000 / n, y[1] / 1000 / n, x[1] / y[1], x[1] / 1000 / x[2], y[1] / 1000 / y[2], (x[1] / x[2]) / (y[1] / y[2]), load
    printf "pass %d: rectangles a notch %.2f against %.2f (%.2f against %.2f windows of area); blank lines in the table as the wheel stopped below %d against %d of %d; drawing went on %d against %d ms after it stopped above\n",
      pass, x[2] / n, y[2] / n, x[3] / n / window, y[3] / n / window, x[4], y[4], x[5], x[6], y[6]
  }' | tee -a "$work/passes"
done
# The spread of the paired ratios.
for what in "CPU a notch" "CPU a rectangle drawn"; do
  sed -nE "s/.*$what: [^;]*, ratio ([0-9.]+).*/\1/p" "$work/passes" | sort -n |
    awk -v what="$what" '{ v[NR] = $1 } END { printf "%s, the app against the plain page: median %s (%s to %s over %d passes)\n", what, v[int((NR + 1) / 2)], v[1], v[NR], NR }'
done
