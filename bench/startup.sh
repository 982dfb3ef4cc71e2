#!/usr/bin/env bash
# Start-up time and idle memory of the desktop program under Xvfb.
#   bench/startup.sh [BUILD_DIR] [RUNS]     (BUILD_DIR built with the bench preset)
# Start-up: from exec to the first update applied in the page, against the same host showing an
# empty page, alternating the two in one run; prints both medians and their ratio.
# Memory: PSS of the program and its web processes summed, once idle, and the same for the host
# with an empty page.
# With WORKSPACE_STORE=FILE (a store file, such as one bench/seed_store.mjs writes) the memory is
# measured with that workspace shown; RUNS 0 skips the start-up part.
set -euo pipefail
build=$(realpath "${1:-build/bench}")
runs=${2:-7}
work=$(mktemp -d)
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

# Each start gets a fresh HOME: every run is a first run on an empty store.
fresh_home() {
  rm -rf "$work/home" "$work/runtime"
  mkdir -p "$work/home" "$work/runtime" && chmod 700 "$work/runtime"
  export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
  export XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime"
}

# From exec to the first update. The session's keyring runs already, as on a desktop: the program
# reads the stored keys at start-up, and starting a keyring daemon is not its own start-up.
startup_ms() {
  fresh_home
  dbus-run-session -- bash -c '
    gnome-keyring-daemon --unlock --components=secrets <<<"" >/dev/null
    start=$(date +%s%3N)
    end=$("$1" "$2" | tail -n1)
    echo $((end - start))' startup "$build/bench/startup_probe" "$1" 2>/dev/null | tail -n1
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

: >"$work/app"; : >"$work/empty"
if [ "$runs" -gt 0 ]; then
  for _ in $(seq "$runs"); do
    startup_ms empty >>"$work/empty"
    startup_ms app >>"$work/app"
  done
  app=$(median <"$work/app"); empty=$(median <"$work/empty")
  # Each run of the program against the empty page started just before it: the machine's speed
  # drifts less within a pair than across the whole run.
  ratio=$(paste "$work/app" "$work/empty" | awk '{ printf "%.3f\n", $1 / $2 }' | median)
  echo "start-up, median of $runs: program ${app} ms, empty page ${empty} ms, ratio $ratio (median of the pairs' ratios)"
  echo "  program runs: $(tr '\n' ' ' <"$work/app")"
  echo "  empty runs:   $(tr '\n' ' ' <"$work/empty")"
fi

pss_tree_kib() {
  local total=0 pid
  for pid in $(descendants "$1"); do
    total=$((total + $(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
descendants() { echo "$1"; for child in $(pgrep -P "$1"); do descendants "$child"; done; }

# PSS of the process tree started by COMMAND..., once idle: the median of 11 readings (the clock
# redraws every second and each frame passes through short-lived buffers). Prints KiB, then the
# readings' minimum and maximum.
idle_pss() {
  setsid dbus-run-session -- "$@" >/dev/null 2>&1 &
  local session_pid=$! program_pid=""
  timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' >/dev/null
  sleep 10
  program_pid=$(pgrep -P "$session_pid" -x "$(basename "$1" | cut -c1-15)" || true)
  for _ in $(seq 11); do pss_tree_kib "$program_pid"; sleep 0.45; done | sort -n >"$work/pss"
  echo "$(sed -n 6p "$work/pss") $(head -n1 "$work/pss") $(tail -n1 "$work/pss")"
  for pid in $(descendants "$program_pid"); do
    printf '  %-16s %6d KiB\n' "$(cat /proc/$pid/comm)" "$(awk '/^Pss:/ {print $2}' /proc/$pid/smaps_rollup)" >&2
  done
  kill -- "-$session_pid" 2>/dev/null || true
  sleep 1
}

fresh_home
if [ -n "${WORKSPACE_STORE:-}" ]; then
  mkdir -p "$XDG_DATA_HOME/net.palandrix.Tessellon"
  cp "$WORKSPACE_STORE" "$XDG_DATA_HOME/net.palandrix.Tessellon/workspace.sqlite3"
fi
read -r app min max <<<"$(idle_pss "$build/tessellon")"
echo "memory once idle: $((app / 1024)) MiB PSS, median of 11 readings (min $((min / 1024)), max $((max / 1024)); program and web processes)"
fresh_home
read -r empty _ <<<"$(idle_pss "$build/bench/startup_probe" empty --stay 2>/dev/null)"
echo "the same host with an empty page: $((empty / 1024)) MiB PSS; the program $(((app - empty) / 1024)) MiB above it"
