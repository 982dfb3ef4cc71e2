#!/usr/bin/env bash
# The window's confirmations, alerts and right-click menus are the program's own, in the
# interface's language, read the way a screen reader reads them (over AT-SPI): a confirmation
# modal to the window and titled with the product name, whose buttons name the action; an alert
# with one OK button; a menu of editing actions in text fields and none elsewhere.
# Usage: native_dialogs.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/private_display.sh"
seed_workspace 2

setsid "${isolated[@]}" dbus-run-session -- bash -c '
  echo "$DBUS_SESSION_BUS_ADDRESS" >"$1"
  exec "$2"' a11y "$work/bus" "$program" 2>"$work/app.stderr" &
groups+=($!)
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' | head -n1) || fail "no window"
export DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus")
atspi() { /usr/bin/python3 "$here/atspi.py" "$@"; }
tree() { atspi dump; }
# What the program shows besides its main window: the lines after the main window's subtree.
others() { tree | sed -n '3,$p' | sed -n '/^  [^ ]/,$p'; }
buttons() { others | sed -n 's/^ *push button: //p' | paste -sd '|'; }
menu_items() { others | sed -n 's/^ *menu item: //p' | paste -sd '|'; }
tasks() { entry tallyforge_state_v2 | grep -o '"title":"Task ' | wc -l; }
wait_until() { for _ in $(seq 100); do eval "$1" && return 0; sleep 0.2; done; return 1; }
right_click() { xdotool mousemove $(atspi where "$1" "$2") click 3; }

# LANGUAGE DELETE CANCEL SAVE OK MENU QUESTION HEADING, in that language
check_language() {
  local delete=$2 cancel=$3 save=$4 ok=$5 menu=$6 question=$7 before
  before=$(tasks)
  atspi press "push button" "$delete"
  wait_until '[ -n "$(others)" ]' || fail "$1: no confirmation"
  [ "$(others | head -n1)" = "  alert: Tessellon" ] || fail "$1: the confirmation: $(others)"
  others | grep -xF "          label: $question" >/dev/null || fail "$1: the question: $(others)"
  [ "$(buttons)" = "$cancel|$delete" ] || fail "$1: the confirmation's buttons: $(buttons)"
  local dialog
  dialog=$(xdotool search --onlyvisible --name '^Tessellon$' | grep -vx "$window" | head -n1)
  xprop -id "$dialog" WM_TRANSIENT_FOR | grep -q "window id # $(printf '0x%x' "$window")$" ||
    fail "$1: the confirmation is not kept over the window"
  atspi press "push button" "$cancel"
  wait_until '[ -z "$(others)" ]' || fail "$1: the confirmation stayed after $cancel"
  [ "$(tasks)" -eq "$before" ] || fail "$1: $cancel deleted a task"

  # Enter chooses the action.
  atspi press "push button" "$delete"
  wait_until '[ -n "$(others)" ]' || fail "$1: no second confirmation"
  dialog=$(xdotool search --onlyvisible --name '^Tessellon$' | grep -vx "$window" | head -n1)
  xdotool windowfocus --sync "$dialog" key Return
  wait_until '[ "$(tasks)" -eq $((before - 1)) ]' || fail "$1: $delete kept the task"

  # The API key's Save with the field empty is refused with an alert.
  atspi press "push button" "$save"
  wait_until '[ -n "$(others)" ]' || fail "$1: no alert"
  [ "$(others | head -n1)" = "  alert: Tessellon" ] || fail "$1: the alert: $(others)"
  [ "$(buttons)" = "$ok" ] || fail "$1: the alert's buttons: $(buttons)"
  atspi press "push button" "$ok"
  wait_until '[ -z "$(others)" ]' || fail "$1: the alert stayed after $ok"

  date +%T.%N;   right_click "password text" "API Key"
  wait_until '[ -n "$(menu_items)" ]' || fail "$1: no menu in a text field"
  [ "$(menu_items)" = "$menu" ] || fail "$1: the text field's menu: $(menu_items)"
  xdotool key Escape
  wait_until '[ -z "$(others)" ]' || fail "$1: the menu stayed"
  right_click "heading" "$8"
  sleep 1
  [ -z "$(others)" ] || fail "$1: a menu outside text fields: $(others)"
}

date +%T.%N; check_language Chinese "删除" "取消" "保存" "确定" "剪切|复制|粘贴|全选" \
  "确定删除任务“Task 0 work follow-up on item 0”？" "概览"
date +%T.%N; atspi press "push button" "EN：界面改用英文"
wait_until 'tree | grep -- "push button: Delete" >/dev/null' || fail "the language did not change"
check_language English "Delete" "Cancel" "Save" "OK" "Cut|Copy|Paste|Select All" \
  'Delete task "Task 1 study follow-up on item 31"?' "Overview"
echo "native dialogs: confirmations, alerts and menus in both languages"
