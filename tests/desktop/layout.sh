#!/usr/bin/env bash
# Shows the real desktop window under Xvfb with the desktop asking for a dark theme, saves a picture
# of it at 1280x800 and after resizing it to 760x900, and checks the page's layout in the pixels:
# no white window while the page loads, the light page, where the sidebar's active button and the
# Add button stand, where the assistant's output stands. Usage: layout.sh PROGRAM SCREENSHOT_DIR
set -euo pipefail
program=$(realpath "$1")
shots=$2
here=$(dirname "$(realpath "$0")")
source "$here/private_display.sh"
mkdir -p "$shots" "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-application-prefer-dark-theme=1\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"

setsid "${isolated[@]}" dbus-run-session -- "$program" 2>"$work/app.stderr" &
groups+=($!)
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tessellon$' | head -n1) || fail "no window"

# Pictures are taken once two in a row agree, so the page has finished drawing and scrolling.
shoot() {
  local file=$1 previous="" facts
  for _ in $(seq 60); do
    sleep 0.5
    facts=$(python3 "$here/window_shot.py" "$window" "$file")
    [ "$facts" = "$previous" ] && grep -q '"primary": \[\[' <<<"$facts" && break
    previous=$facts
  done
  echo "$facts"
}
# Reads one number out of the facts with a small Python expression over them, `f`.
fact() { python3 -c "import json, sys; f = json.loads(sys.argv[1]); print($2)" "$1"; }
expect() { [ "$(fact "$1" "$2")" = True ] || fail "$3: $(fact "$1" "$4")"; }

# While the web process starts, the window already shows the page's light background: neither the
# dark desktop's window colour nor white.
first=$(python3 "$here/window_shot.py" "$window" "$work/first.png")
expect "$first" 'min(f["corner"]) >= 0xd0 and f["corner"] != [255, 255, 255]' \
  "the window before the page is drawn" 'f["corner"]'

# The output panel is below the fold in both sizes: End scrolls the page to it, Home back. The
# click that gives the page the keys lands on the top bar's title, where it does nothing.
scroll_to() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool mousemove --window "$window" 60 30 click 1 key --window "$window" "$1"
  shoot "$work/scrolled.png" >/dev/null
}

# 1280x800: two columns, sidebar 240px and the workspace beside it, the assistant below both.
top=$(shoot "$shots/desktop-1280x800.png")
expect "$top" 'f["width"] == 1280 and f["height"] == 800' "window size" '[f["width"], f["height"]]'
expect "$top" 'min(f["corner"]) >= 0xd0' "page not light under a dark desktop" 'f["corner"]'
expect "$top" 'f["output"] == []' "the assistant's output beside the workspace" 'f["output"]'
# The active navigation button fills the 240px column less the card's border and padding; the Add
# button starts inside the second column, a 1rem gap to its right.
expect "$top" 'any(b[0] == 33 and b[2] == 239 for b in f["primary"])' "sidebar column" 'f["primary"]'
expect "$top" 'any(abs(b[0] - 287) <= 1 and b[1] < 300 for b in f["primary"])' "workspace column" 'f["primary"]'
scroll_to End
bottom=$(shoot "$shots/desktop-1280x800-end.png")
# Inside the output's 1px border: the card's edge, border and padding are 17px from the frame's,
# whose right edge stands left of the page's scrollbar (the theme's width, up to 24px).
across() { echo "len(f['output']) == 1 and abs(f['output'][0][0] - $1) <= 1 and $2 - 24 <= f['output'][0][2] <= $2"; }
expect "$bottom" "$(across 34 1246)" "assistant across both columns" 'f["output"]'

# 760x900, portrait: one column, the navigation in a row of three, the assistant under everything.
scroll_to Home
xdotool windowsize --sync "$window" 760 900 || true
top=$(shoot "$shots/desktop-760x900.png")
expect "$top" 'f["width"] == 760 and f["height"] == 900' "window size" '[f["width"], f["height"]]'
expect "$top" 'min(f["corner"]) >= 0xd0' "page not light under a dark desktop" 'f["corner"]'
nav='sorted(f["primary"], key=lambda b: b[1])[0]'
add='sorted(f["primary"], key=lambda b: b[1])[1]'
expect "$top" "$nav[0] <= 30 and 200 <= $nav[2] - $nav[0] <= 240" "navigation in a row" 'f["primary"]'
expect "$top" "$add[1] > $nav[3] + 40 and $add[0] <= 30" "workspace under the sidebar" 'f["primary"]'
scroll_to End
bottom=$(shoot "$shots/desktop-760x900-end.png")
expect "$bottom" "$(across 26 735)" "assistant across the window" 'f["output"]'
echo "desktop layout: 1280x800 and 760x900 laid out as expected, light under a dark desktop; pictures in $shots"
