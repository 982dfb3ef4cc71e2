# Sourced by the desktop tests: a private HOME and runtime folder, an Xvfb display, `fail`, and at
# exit the end of every process group listed in `groups` and of every process in `pids`.
work=$(mktemp -d)
groups=(); pids=()
cleanup() {
  local id
  for id in "${groups[@]}"; do kill -- "-$id" 2>/dev/null || true; done
  for id in "${pids[@]}"; do kill "$id" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$(basename "$0" .sh): $*" >&2
  local log
  for log in "$work"/*.stderr; do [ -f "$log" ] && cat "$log" >&2; done
  exit 1
}

export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
store_folder="$XDG_DATA_HOME/net.palandrix.Tessellon"
store="$store_folder/workspace.sqlite3"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

# A command prefix for a clean environment: nothing of the caller's session (its bus, its keyring)
# leaks in. Further VAR=value words may follow it.
isolated=(env -i PATH="$PATH" HOME="$HOME" DISPLAY="$DISPLAY" XDG_DATA_HOME="$XDG_DATA_HOME"
  XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_CACHE_HOME="$XDG_CACHE_HOME"
  XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR")

# Writes a generated workspace of TASKS tasks and NOTES notes (default none) into the program's
# store. Usage: seed_workspace TASKS [NOTES]
seed_workspace() {
  local fixture
  fixture="$(realpath "$(dirname "${BASH_SOURCE[0]}")/../e2e/workspace_fixture.mjs")"
  node --input-type=module -e "
    import { generateWorkspace, writeWorkspaceStore } from '$fixture';
    await writeWorkspaceStore(process.argv[1], generateWorkspace({ tasks: $1, notes: ${2:-0} }));
  " "$store_folder"
}

entry() { sqlite3 -readonly "$store" "SELECT value FROM kv WHERE key = '$1'" 2>/dev/null || true; }

# Waits until the program has written both entries it writes at start-up.
wait_for_start_up_entries() {
  for _ in $(seq 300); do
    [ -n "$(entry tallyforge_mvvm_settings_v1)" ] && [ -n "$(entry tallyforge_state_v2)" ] && return 0
    sleep 0.1
  done
  return 1
}

# The windows on this display captioned as the program's.
program_windows() { xdotool search --onlyvisible --name '^Tessellon$' 2>/dev/null || true; }

# The program's shown windows captioned exactly TITLE, which may be in any script (xdotool's own
# search reads only Latin-1 names).
windows_titled() {
  local id
  for id in $(xdotool search --onlyvisible --class '^Tessellon$' 2>/dev/null); do
    [ "$(LC_ALL=C.UTF-8 xprop -id "$id" -notype _NET_WM_NAME 2>/dev/null)" = "_NET_WM_NAME = \"$1\"" ] &&
      echo "$id"
  done
  return 0
}

# Starts PROGRAM in a clean environment and waits until its window is shown, focused, and the
# start-up entries are written; sets `window`.
start_program_window() {
  setsid "${isolated[@]}" dbus-run-session -- "$1" 2>"$work/app.stderr" &
  groups+=($!)
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' | head -n1) ||
    fail "no window"
  wait_for_start_up_entries || fail "the program wrote no start-up entries"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 2
}

# "X Y": the middle of the shown pane's Add button (the primary blue right of the navigation).
add_button_point() {
  local here facts
  here=$(dirname "${BASH_SOURCE[0]}")
  facts=$(python3 "$here/window_shot.py" "$window" "$work/shot.png")
  python3 -c "import json, sys; f = json.loads(sys.argv[1]); b = [b for b in f['primary'] if b[0] > 260][0]; print((b[0] + b[2]) // 2, (b[1] + b[3]) // 2)" "$facts"
}
