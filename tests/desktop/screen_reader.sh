#!/usr/bin/env bash
# A screen reader reads the window: over AT-SPI, under the private session's accessibility bus,
# the page's tree hangs under the window with the navigation and the view it marks, the task
# table with its column heads and one row per task, and the task editor as a dialog named by its
# title whose fields are named by their labels, in both languages.
# Usage: screen_reader.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/private_display.sh"
seed_workspace 3

setsid "${isolated[@]}" dbus-run-session -- bash -c '
  echo "$DBUS_SESSION_BUS_ADDRESS" >"$1"
  exec "$2"' a11y "$work/bus" "$program" 2>"$work/app.stderr" &
groups+=($!)
timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' >/dev/null || fail "no window"
export DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus")
atspi() { /usr/bin/python3 -W ignore "$here/atspi.py" "$@"; }
tree=""
# Reads the tree until it holds LINE (a whole line, indentation aside).
read_until() {
  for _ in $(seq 60); do
    tree=$(atspi dump)
    grep -qxE " *$(sed 's/[][\.*^$+?(){}|/]/\\&/g' <<<"$1")" <<<"$tree" && return 0
    sleep 0.5
  done
  return 1
}
# The lines under the first line that is exactly LINE, DEPTH levels further in, as "a|b|c".
under() {
  awk -v line="$1" -v depth="${2:-1}" '
    !found { if ($0 ~ /^ */ && substr($0, match($0, /[^ ]/)) == line) { found = 1; base = RSTART - 1 }; next }
    { match($0, /[^ ]/); indent = RSTART - 1; if (indent <= base) exit
      if (indent == base + 2 * depth) print substr($0, indent + 1) }' <<<"$tree" | paste -sd '|'
}
tree_has() { grep -qxE " *$(sed 's/[][\.*^$+?(){}|/]/\\&/g' <<<"$1")" <<<"$tree"; }

# LANGUAGE VIEWS "NAV BUTTONS" TABLE "COLUMN HEADS" ADD DIALOG "FIELDS" CLOSE, in that language
check_language() {
  read_until "landmark: $2" || fail "$1: no navigation named $2: $tree"
  [ "$(under "landmark: $2")" = "$3" ] || fail "$1: the navigation holds $(under "landmark: $2")"
  tree_has "table: $4" || fail "$1: no table named $4"
  local heads
  heads=$(under "table: $4" 2 | tr '|' '\n' | grep '^column header: ' | paste -sd '|')
  [ "$heads" = "$5" ] || fail "$1: the table's column heads: $heads"
  local rows
  rows=$(under "table: $4" | grep -o 'table row: ' | wc -l)
  [ "$rows" -eq 4 ] || fail "$1: the table has $rows rows, not a heading row and three tasks"
  for title in "Task 0 work follow-up on item 0" "Task 1 study follow-up on item 31" \
    "Task 2 life follow-up on item 62"; do
    tree_has "table cell: $title" || fail "$1: no cell reads $title"
  done

  atspi press "push button" "$6"
  read_until "dialog: $7" || fail "$1: no dialog named $7"
  [ "$(under "dialog: $7" 2 | tr '|' '\n' | grep -E '^(entry|combo box): ' | paste -sd '|')" = "$8" ] ||
    fail "$1: the editor's fields: $(under "dialog: $7" 2)"
  atspi press "push button" "$9"
  read_until "landmark: $2" || fail "$1: the editor did not close"
}

check_language Chinese "视图" "push button: 任务|push button: 笔记|push button: 日历" "任务" \
  "column header: 状态|column header: 标题|column header: 标签|column header: 优先级|column header: 截止日期|column header: 描述|column header: 操作" \
  "+ 新增" "新增任务" \
  "entry: 标题|entry: 标签|combo box: 优先级|combo box: 状态|entry: 截止日期|entry: 描述" "关闭"
atspi press "push button" "EN：界面改用英文"
check_language English "Views" "push button: Tasks|push button: Notes|push button: Calendar" "Tasks" \
  "column header: Status|column header: Title|column header: Tag|column header: Priority|column header: Due Date|column header: Description|column header: Actions" \
  "+ Add" "Add Task" \
  "entry: Title|entry: Tag|combo box: Priority|combo box: Status|entry: Due Date|entry: Description" "Close"
echo "screen reader: navigation, task table and task editor read in both languages"
