#!/usr/bin/env bash
# Real top-level windows of the framework on a virtual X display, with a
# compositor unless --no-compositor is given (the window must then cut its
# outline by a shape). Scenarios of the demo program:
#   basic    the window appears, shows its pushed surface, takes a click and
#            keys
#   nested   a click on a dialog disabled beneath a modal one reaches nobody,
#            and a press on it drags nothing
#   block    a surface pushed just before the thread blocks is on the screen
#            while it blocks
#   move     a window moved by someone else stays where it was put when it
#            pushes again
#   slow     frames slower than their timer's period still let the posted
#            end of a worker and the keyboard through
# Usage: x11_window_test.sh DEMO SCENARIO [--no-compositor]
# Starts and stops everything it needs; exits 77 (skipped) without the tools.
set -euo pipefail
demo=$1
scenario=$2
compositor=compositor
[ "${3:-}" = --no-compositor ] && compositor=none

source "$(dirname "$0")/../x11_display.sh"
require_tools Xvfb xcompmgr xdotool import convert

fail() {
  echo "FAIL ($scenario): $*" >&2
  echo "--- demo output" >&2; cat "$work/out" >&2 || true
  echo "--- demo errors" >&2; cat "$work/err" >&2 || true
  exit 1
}

start_x_display 1024x768 "$compositor"

timeout 60 "$demo" "$scenario" >"$work/out" 2>"$work/err" &
app=$!
pids+=($app)

# pushed_at NAME: "x y bx by" of the window's last push (button centre
# relative to the window).
pushed_at() {
  grep "^pushed $1 " "$work/out" | tail -n1 | awk '{print $3, $4, $8, $9}'
}
pixel() {  # colour of the screen at x y
  import -window root "$work/shot.png"
  convert "$work/shot.png" -format "%[pixel:p{$1,$2}]" info:
}
expect_pixel() {  # x y colour what
  local seen
  for ((i = 0; i < 30; i++)); do
    seen=$(pixel "$1" "$2")
    [ "$seen" = "$3" ] && return 0
    sleep 0.1
  done
  fail "$4: pixel at $1,$2 is $seen, expected $3"
}
window_id() { xdotool search --name "^$1\$" | head -n1; }
window_position() {  # x y of the named window, as the X server has it
  xdotool getwindowgeometry "$(window_id "$1")" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}'
}

first="srgb(32,96,191)"
second="srgb(32,191,64)"

wait_for 100 grep -q '^pushed outer' "$work/out" || fail "no surface pushed"
read -r x y bx by < <(pushed_at outer)
timeout 10 xdotool search --sync --name '^Quellor platform demo$' >/dev/null || fail "window not found"
expect_pixel $((x + 150)) $((y + 60)) "$first" "first surface"

case "$scenario" in
  basic)
    # The compositor paints the bare root in its own colour; the transparent
    # corner must show the same, composited or cut away by the shape.
    root_colour=$(pixel 2 2)
    expect_pixel $((x + 5)) $((y + 5)) "$root_colour" "transparent corner shows the root"
    expect_pixel $((x + bx)) $((y + by)) "srgb(191,64,32)" "button area"
    xdotool mousemove $((x + bx)) $((y + by)) click 1
    wait_for 50 grep -q '^clicked outer' "$work/out" || fail "click not received"
    expect_pixel $((x + 150)) $((y + 60)) "$second" "surface pushed again after the click"
    # Without a window manager keys go where the focus is set.
    xdotool windowfocus --sync "$(window_id 'Quellor platform demo')"
    xdotool key a BackSpace ctrl+v
    wait_for 50 grep -q '^char 22' "$work/out" || fail "keys not received"
    grep -q '^key 65' "$work/out" || fail "no key-down for a"
    grep -q '^char 97' "$work/out" || fail "no character for a"
    grep -q '^char 8' "$work/out" || fail "no character 8 for Backspace"
    ;;
  nested)
    xdotool mousemove $((x + bx)) $((y + by)) click 1
    wait_for 50 grep -q '^pushed inner' "$work/out" || fail "the inner dialog did not open"
    read -r ix iy _ _ < <(pushed_at inner)
    expect_pixel $((ix + 150)) $((iy + 60)) "$first" "inner dialog shown"
    before=$(window_position "Quellor platform demo inner")
    # The outer dialog is disabled: its button and its surface take nothing.
    xdotool mousemove $((x + bx)) $((y + by)) click 1
    xdotool mousemove $((x + 150)) $((y + 170)) mousedown 1
    xdotool mousemove $((x + 200)) $((y + 190))
    xdotool mousemove $((x + 230)) $((y + 180)) mouseup 1
    sleep 0.5
    grep -q '^clicked inner' "$work/out" && fail "a click on the outer dialog pressed the inner dialog's button"
    after=$(window_position "Quellor platform demo inner")
    [ "$before" = "$after" ] || fail "a press on the outer dialog dragged the inner one from $before to $after"
    # The inner dialog itself still takes its clicks.
    xdotool mousemove $((ix + bx)) $((iy + by)) click 1
    wait_for 50 grep -q '^result inner 5' "$work/out" || fail "the inner dialog's button did not end it"
    ;;
  block)
    xdotool mousemove $((x + bx)) $((y + by)) click 1
    wait_for 50 grep -q '^blocking' "$work/out" || fail "the click did not start the block"
    # The block lasts four seconds; the new surface must show within it.
    seen=
    until [ "$seen" = "$second" ]; do
      grep -q '^unblocked' "$work/out" && fail "the surface pushed before the block did not show while it lasted"
      seen=$(pixel $((x + 150)) $((y + 60)))
    done
    wait_for 60 grep -q '^unblocked' "$work/out" || fail "the block did not end"
    ;;
  move)
    xdotool windowmove --sync "$(window_id 'Quellor platform demo')" $((x + 120)) $((y + 90))
    x=$((x + 120)) y=$((y + 90))
    expect_pixel $((x + 150)) $((y + 60)) "$first" "moved window"
    xdotool mousemove $((x + bx)) $((y + by)) click 1
    wait_for 50 grep -q '^clicked outer' "$work/out" || fail "click on the moved window not received"
    read -r px py _ _ < <(pushed_at outer)
    [ "$px $py" = "$x $y" ] || fail "pushed at $px,$py, but the window was moved to $x,$y"
    expect_pixel $((x + 150)) $((y + 60)) "$second" "new surface where the window was moved to"
    ;;
  slow)
    xdotool mousemove $((x + bx)) $((y + by)) click 1
    wait_for 50 grep -q '^clicked outer' "$work/out" || fail "click not received"
    # The work ends 0.5 s after the click, during the second frame.
    wait_for 50 grep -q '^work done' "$work/out" || fail "the worker's posted end never came while frames ran late"
    grep '^work done' "$work/out" | awk '{ if ($4 > 3) exit 1 }' ||
      fail "the worker's end waited for frames: $(grep '^work done' "$work/out")"
    ;;
  *) fail "unknown scenario" ;;
esac

# Without a window manager keys go where the focus is set.
xdotool windowfocus --sync "$(window_id 'Quellor platform demo')"
xdotool key Escape
status=0
wait "$app" || status=$?
[ "$status" -eq 2 ] || fail "dialog ended with exit code $status, expected 2 (IDCANCEL)"
grep -q '^result outer 2' "$work/out" || fail "DoModal did not return IDCANCEL"
echo "$scenario test passed"
