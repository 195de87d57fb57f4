#!/usr/bin/env bash
# A real top-level window of the framework on a virtual X display with a
# compositor: it must appear, show its pushed surface, take a click and keys.
# Starts and stops everything it needs; exits 77 (skipped) without the tools.
set -euo pipefail
demo=$1
# With --no-compositor the window must cut its outline by a shape instead.
compositor=compositor
[ "${2:-}" = --no-compositor ] && compositor=none

source "$(dirname "$0")/../x11_display.sh"
require_tools Xvfb xcompmgr xdotool import convert

fail() {
  echo "FAIL: $*" >&2
  echo "--- window output" >&2; cat "$work/out" >&2 || true
  echo "--- window errors" >&2; cat "$work/err" >&2 || true
  exit 1
}

start_x_display 1024x768 "$compositor"

timeout 60 "$demo" >"$work/out" 2>"$work/err" &
app=$!
pids+=($app)

wait_for 100 grep -q '^pushed' "$work/out" || fail "no surface pushed"
read -r _ x y w h _ bx by < <(grep '^pushed' "$work/out" | head -n1)
window=$(timeout 10 xdotool search --sync --name 'Quellor platform demo' | head -n1) || fail "window not found"

pixel() {  # colour of the root window at x y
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

expect_pixel $((x + 150)) $((y + 40 + 10)) "srgb(32,96,191)" "pushed body"
# The compositor paints the bare root in its own colour; the transparent
# corner must show the same, composited or cut away by the shape.
root_colour=$(pixel 2 2)
expect_pixel $((x + 5)) $((y + 5)) "$root_colour" "transparent corner shows the root"
expect_pixel $((x + bx)) $((y + by)) "srgb(191,64,32)" "button area"

xdotool mousemove $((x + bx)) $((y + by)) click 1
wait_for 50 grep -q '^clicked' "$work/out" || fail "click not received"
expect_pixel $((x + 150)) $((y + 40 + 10)) "srgb(32,191,64)" "surface pushed again after the click"

# Without a window manager keys go where the focus is set.
xdotool windowfocus --sync "$window"
xdotool key a BackSpace ctrl+v
wait_for 50 grep -q '^char 22' "$work/out" || fail "keys not received"
grep -q '^key 65' "$work/out" || fail "no key-down for a"
grep -q '^char 97' "$work/out" || fail "no character for a"
grep -q '^char 8' "$work/out" || fail "no character 8 for Backspace"

xdotool key Escape
status=0
wait "$app" || status=$?
[ "$status" -eq 2 ] || fail "dialog ended with exit code $status, expected 2 (IDCANCEL)"
grep -q '^result 2' "$work/out" || fail "DoModal did not return IDCANCEL"
echo "window test passed"
