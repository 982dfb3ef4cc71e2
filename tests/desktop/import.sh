#!/usr/bin/env bash
# Imports a backup of 50,000 tasks through the real window: the Import button, the program's file
# chooser (titled with the action in the interface's language, opening in the download folder,
# where exports go) and the confirmation, then reads the store. The page hands the file's bytes to
# the program over its own app: scheme, so this is the only test of that road.
# Usage: import.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/private_display.sh"

mkdir -p "$HOME/Downloads"
backup="$HOME/Downloads/backup.json"
python3 - "$backup" <<'PY'
import json, sys
tasks = [{"id": f"task_{i}", "title": f"Desk task {i}", "priority": "high", "status": "done",
          "description": "步骤 " + "x" * 120} for i in range(50000)]
with open(sys.argv[1], "w", encoding="utf-8") as out:
    json.dump({"tasks": tasks, "language": "en"}, out, ensure_ascii=False, indent=2)
PY

setsid "${isolated[@]}" dbus-run-session -- "$program" 2>"$work/app.stderr" &
groups+=($!)
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' | head -n1) || fail "no window"
wait_for_start_up_entries || fail "the program wrote no start-up entries"
xdotool windowfocus --sync "$window" 2>/dev/null || true

# Keys go to the focused window: GTK 3 takes no keys sent to a window by XSendEvent. The third
# Tab reaches Import, after the shortcuts button and Export.
xdotool key Tab Tab Tab space
for _ in $(seq 150); do chooser=$(windows_titled "导入" | head -n1); [ -n "$chooser" ] && break; sleep 0.2; done
[ -n "$chooser" ] || fail "no file chooser titled 导入 (Import)"
xdotool windowfocus --sync "$chooser"
# A name alone: the chooser opened in the download folder.
xdotool key ctrl+l
xdotool type --delay 10 "$(basename "$backup")"
xdotool key Return
# The confirmation, over the window; Enter accepts.
confirmation=$(timeout 30 bash -c 'until xdotool search --onlyvisible --name "^Tessellon$" |
  grep -vx "$1"; do sleep 0.2; done' confirm "$window" | head -n1) || fail "no confirmation"
xdotool windowfocus --sync "$confirmation"
xdotool key Return

imported() { entry tallyforge_state_v2 | grep -o '"title":"Desk task' | wc -l; }
for _ in $(seq 300); do [ "$(imported)" -eq 50000 ] && break; sleep 0.2; done
[ "$(imported)" -eq 50000 ] || fail "the store holds $(imported) of the 50,000 imported tasks"
entry tallyforge_state_v2 | grep -qF '"id":"task_49999","title":"Desk task 49999","tag":"","priority":"High","status":"Done"' ||
  fail "the last task was not stored as imported"
[ "$(entry tallyforge_mvvm_settings_v1)" = '{"language":"en","aiProvider":"openai"}' ] ||
  fail "settings entry: $(entry tallyforge_mvvm_settings_v1)"
