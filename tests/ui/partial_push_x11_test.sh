#!/usr/bin/env bash
# A caret's blink pushes only its part of the window; on a real X display
# the window's pixels then read back from the server as those of a push of
# the whole window (PartialPushProbe.cpp compares them), with a compositor,
# without one (the window shaped) and at GDK_SCALE=2.
# Usage: partial_push_x11_test.sh PROBE [compositor|none|scale2]
set -euo pipefail
probe=$1
mode=${2:-compositor}
source "$(dirname "$0")/../x11_display.sh"
require_tools Xvfb xcompmgr xdotool

fail() {
  echo "FAIL ($mode): $*" >&2
  for log in out err; do
    [ -s "$work/$log" ] && { echo "--- $log" >&2; cat "$work/$log" >&2; }
  done
  exit 1
}

compositor=compositor
[ "$mode" = none ] && compositor=none
[ "$mode" = scale2 ] && export GDK_SCALE=2
start_x_display 1024x768 "$compositor"
"$probe" >"$work/out" 2>"$work/err" </dev/null &
app=$!
pids+=($app)
wait_for 100 grep -q '^ready$' "$work/out" || fail "the probe did not start"
# Without a window manager the window is given the input focus, so that it
# is the active one and its caret blinks.
window=$(xdotool search --sync --onlyvisible --name '^Quellor partial push probe$' | head -n1)
[ -n "$window" ] || fail "no probe window"
xdotool windowfocus --sync "$window" || true
status=0
wait "$app" || status=$?
pids=("${pids[@]/$app}")
case $status in
  0) grep -c '^blink .* same' "$work/out" | grep -qx 3 || fail "three blinks expected"; echo "PASS ($mode)" ;;
  1) fail "a blink left pixels unlike the whole window's" ;;
  2) fail "the caret did not blink" ;;
  *) fail "no pixels from the X server (status $status)" ;;
esac
