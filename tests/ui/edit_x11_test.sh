#!/usr/bin/env bash
# The kit's text field on a real X display with GTK's own input method
# (gtk-im-context-simple): a character composed by its code point shows as a
# composition and enters through the input method's commit, one outside
# ASCII is refused; the clipboard pastes (cleaned) and takes a copy; a
# selection becomes the primary selection, and the middle button pastes the
# primary selection where it clicks.
# Usage: edit_x11_test.sh PROBE
set -euo pipefail
probe=$1
source "$(dirname "$0")/../x11_display.sh"
require_tools Xvfb xdotool xclip

fail() {
  echo "FAIL: $*" >&2
  for log in out err; do
    [ -s "$work/$log" ] && { echo "--- $log" >&2; cat "$work/$log" >&2; }
  done
  exit 1
}

start_x_display 800x600 none
export GTK_IM_MODULE=gtk-im-context-simple
"$probe" >"$work/out" 2>"$work/err" </dev/null &
app=$!
pids+=($app)
wait_for 100 grep -q '^ready$' "$work/out" || fail "the probe did not start"
window=$(xdotool search --sync --onlyvisible --name '^Quellor edit probe$' | head -n1)
[ -n "$window" ] || fail "no probe window"
read -r wx wy < <(xdotool getwindowgeometry "$window" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
# The field: dialog units (20, 40, 117, 12) by the framework's rule.
field_x=$((wx + 30)) field_y=$((wy + 65 + 10)) field_w=175

expect() { wait_for 50 grep -qxF -- "$1" "$work/out" || fail "expected the line '$1'"; }
# The last "text" line.
text() { grep '^text ' "$work/out" | tail -n1 | cut -c6-; }

click_at $((field_x + field_w / 2)) "$field_y"
sleep 0.2

# U+0061 composed: the composition shows while it is typed, Space commits.
xdotool key --delay 60 ctrl+shift+u 6 1
expect "composition u61"
xdotool key space
expect "text a"
expect "composition "

# U+4E2D is no ASCII: refused, the text unchanged.
xdotool key --delay 60 ctrl+shift+u 4 e 2 d space
expect "refused ascii"
[ "$(text)" = a ] || fail "the text changed: $(text)"

# A paste from another program's clipboard loses its surrounding space and
# line break.
printf ' b@c.de\n' >"$work/clip"
xclip -quiet -selection clipboard "$work/clip" >/dev/null 2>&1 </dev/null &
clip_owner=$!
pids+=($clip_owner)
sleep 0.3
xdotool key ctrl+v
expect "text ab@c.de"

# Select all: offered as the primary selection; Ctrl+C puts it on the
# clipboard.
xdotool key ctrl+a
wait_for 30 bash -c '[ "$(xclip -o -selection primary)" = ab@c.de ]' || fail "the selection is not the primary selection"
xdotool key ctrl+c
wait_for 30 bash -c '[ "$(xclip -o -selection clipboard)" = ab@c.de ]' || fail "Ctrl+C did not copy"

# The middle button at the field's left end pastes another program's
# primary selection there.
printf 'XY' >"$work/primary"
xclip -quiet -selection primary "$work/primary" >/dev/null 2>&1 </dev/null &
pids+=($!)
sleep 0.3
click_at $((field_x + 2)) "$field_y" 2
expect "text XYab@c.de"

xdotool key Escape
expect_exit 0 "Escape"
echo "edit on X: composition, commit, refusal, clipboard and primary selection as expected"
