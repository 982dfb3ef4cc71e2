#!/usr/bin/env bash
# The program's memory stays level while it is used: with 2,000 tasks, searching keeps sending
# the page rows, and after the first search (which builds what a search needs) 200 more keys
# typed into the search field may leave the program at most a few MiB larger than before them.
# Usage: steady_memory.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/private_display.sh"
seed_workspace 2000

start_program_window "$program"
program_pid=$(pgrep -P "${groups[-1]}" -x "$(basename "$program" | cut -c1-15)") ||
  fail "the program's process is not found"

# The program's PSS in KiB once it has been quiet a while (it gives back freed memory then).
settled_pss() {
  sleep 4
  awk '/^Pss:/ {print $2}' "/proc/$program_pid/smaps_rollup"
}
# Ten letters that every title holds, typed and taken back one by one: twenty searches, each
# answered with the marked rows in view.
search_round() {
  xdotool type --window "$window" --delay 60 "follow-up "
  for _ in $(seq 10); do xdotool key --window "$window" BackSpace; sleep 0.06; done
}

xdotool key --window "$window" ctrl+f
search_round
before=$(settled_pss)
for _ in $(seq 10); do search_round; done
after=$(settled_pss)
growth=$(((after - before) / 1024))
echo "steady memory: ${before} KiB before 200 search keys, ${after} KiB after (${growth} MiB more)"
[ "$growth" -le 4 ] || fail "the program grew by ${growth} MiB over 200 search keys"
