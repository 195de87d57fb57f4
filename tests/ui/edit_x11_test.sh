#!/usr/bin/env bash
# The kit's text field on a real X display with GTK's own input method
# (gtk-im-context-simple): a character composed by its code point shows as a
# composition and enters through the input method's commit, one outside
# ASCII is refused; the clipboard pastes (cleaned) and takes a copy; a
# selection becomes the primary selection, and the middle button pastes the
# primary selection where it clicks. Then what GTK's entry does beside it:
# the keypad's arrows, Home and End with NumLock off; a double click takes a
# word, a triple click the line; the right button and the Menu key open a
# GtkMenu whose items paste and select all; text dragged from another
# program drops in; the caret hides while another window is active.
# Usage: edit_x11_test.sh PROBE DRAG_PROBE
set -euo pipefail
probe=$1
drag_probe=$2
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

# The keypad's keys with NumLock off (Xvfb's default) move the caret.
xdotool key KP_Home
xdotool type X
expect "text XXYab@c.de"
xdotool key KP_End KP_Left KP_Left
xdotool type Z
expect "text XXYab@c.Zde"
xdotool key ctrl+a BackSpace
expect "text "
xdotool type 'li.ming@my-mail.com'
expect "text li.ming@my-mail.com"
primary() { xclip -o -selection primary 2>/dev/null; }
primary_is() { [ "$(primary)" = "$1" ] || { [ $# -gt 1 ] && [ "$(primary)" = "$2" ]; }; }

# A double click near the right end takes a word of the domain; a triple
# click takes the whole line.
xdotool mousemove --sync $((field_x + field_w - 30)) "$field_y" click --repeat 2 --delay 80 1
wait_for 30 primary_is mail com || fail "a double click selected '$(primary)', not a word"
sleep 1
xdotool click --repeat 3 --delay 80 1
wait_for 30 primary_is li.ming@my-mail.com || fail "a triple click selected '$(primary)', not the line"

# The context menu: GTK's own, opened by the right button; its items' access
# keys work there. 粘贴 (P) puts the clipboard in place of the selection.
printf 'player@qq.com' >"$work/clip2"
kill "$clip_owner" 2>/dev/null || true
xclip -quiet -selection clipboard "$work/clip2" >/dev/null 2>&1 </dev/null &
pids+=($!)
sleep 0.3
xdotool click 3
wait_for 50 bash -c "xdotool search --onlyvisible --class quellor_edit_probe | grep -vx $window | grep -q ." ||
  fail "no menu window after the right click"
sleep 0.3
xdotool key p
expect "text player@qq.com"
# The Menu key opens it at the caret; 全选 (A) selects everything.
xdotool key Home
sleep 0.2
xdotool key Menu
sleep 0.5
xdotool key a
wait_for 30 primary_is player@qq.com || fail "the menu's 全选 did not select all"
xdotool key End

# Text dragged from another program and dropped on the field goes in where
# it lands (here: after the text, at the field's right end).
"$drag_probe" '.cn' >"$work/drag.out" 2>"$work/drag.err" </dev/null &
pids+=($!)
wait_for 100 grep -q '^ready$' "$work/drag.out" || fail "the drag source did not start"
source_window=$(xdotool search --sync --onlyvisible --name '^Quellor drag source$' | head -n1)
read -r sx sy < <(xdotool getwindowgeometry "$source_window" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
xdotool mousemove --sync $((sx + 120)) $((sy + 30)) mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --sync $((sx + 120 + (field_x + field_w - 4 - sx - 120) * step / 8)) \
    $((sy + 30 + (field_y - sy - 30) * step / 8))
  sleep 0.1
done
sleep 0.3
xdotool mouseup 1
expect "text player@qq.com.cn"

# Another window active: the field keeps its text and focus, its caret hides.
xdotool windowfocus --sync "$source_window"
expect "active 0 caret 0"
xdotool windowfocus --sync "$window"
expect "active 1 caret 1"

xdotool key Escape
expect_exit 0 "Escape"
echo "edit on X: composition, commit, refusal, clipboard, primary selection, keypad, clicks, menu, drop and activation as expected"
