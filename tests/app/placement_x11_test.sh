#!/usr/bin/env bash
# Where the program's windows open, launch after launch, on a virtual X
# display: the main window centred on the work area, the submit dialog on
# the main window, the success dialog on the submit dialog, each within a
# few pixels, in LAUNCHES launches. DESKTOP is openbox (a window manager
# that puts each window into a frame of its own and places it while the
# program draws), openbox-no-compositor or no-window-manager.
# Usage: placement_x11_test.sh PROGRAM SOURCE_DIR DESKTOP LAUNCHES
# Starts and stops everything it needs; exits 77 (skipped) without the tools.
set -euo pipefail
program=$1
source_dir=$2
desktop=$3
launches=$4

source "$(dirname "$0")/../x11_display.sh"
require_tools Xvfb xcompmgr openbox xdotool xprop python3

fail() {
  echo "FAIL ($desktop, launch ${launch:-0}): $*" >&2
  for log in err server.err openbox.out; do
    [ -s "$work/$log" ] && { echo "--- $log" >&2; cat "$work/$log" >&2; }
  done
  exit 1
}

title='Quellor-电脑配置检测器'
width=1280 height=800
case "$desktop" in
  openbox) start_x_display ${width}x$height ;;
  openbox-no-compositor | no-window-manager) start_x_display ${width}x$height none ;;
  *) echo "unknown desktop $desktop" >&2; exit 2 ;;
esac
if [ "$desktop" != no-window-manager ]; then
  openbox --sm-disable >"$work/openbox.out" 2>&1 &
  pids+=($!)
  wait_for 100 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || fail "openbox did not start"
  # The work area is the window manager's to say.
  wait_for 50 bash -c "xprop -root _NET_WORKAREA | grep -q ' = '" || fail "openbox sets no work area"
  read -r area_x area_y area_w area_h _ < <(xprop -root _NET_WORKAREA | sed 's/.* = //' | tr -d ,)
else
  area_x=0 area_y=0 area_w=$width area_h=$height
fi

secret=$(python3 -c 'import secrets, string
print("".join(secrets.choice(string.ascii_letters + string.digits) for _ in range(32)))')
QUELLOR_SIGNING_SECRET=$secret python3 "$source_dir/tools/reference_server.py" --port 0 --lifetime 600 \
  >"$work/server.out" 2>"$work/server.err" </dev/null &
pids+=($!)
wait_for 100 test -s "$work/server.out" || fail "the reference server did not start"
export QUELLOR_SITE_ROOT=$(head -n1 "$work/server.out") QUELLOR_SIGNING_SECRET=$secret
mkdir -p "$work/home"
unset DBUS_SESSION_BUS_ADDRESS

# Shown windows of the program: by title (the main window is the first), by
# class, by size (all carry the program's title).
shown() { search_windows --onlyvisible "$@" || true; }
of_size() { visible_window_of_size quellor-detector "$1"; }
submit_shown() { shown --classname '^quellor-detector$' | grep -vqx "$main"; }
program_gone() { ! search_windows --onlyvisible --classname '^quellor-detector$' >/dev/null; }
position() { xdotool getwindowgeometry "$1" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}'; }
# near WINDOW X Y: the window stands within 3 pixels of (X, Y).
near() {
  local x y
  read -r x y < <(position "$1")
  [ $((x - $2)) -le 3 ] && [ $(($2 - x)) -le 3 ] && [ $((y - $3)) -le 3 ] && [ $(($3 - y)) -le 3 ]
}
# expect_at WHAT WINDOW X Y: the window comes to (X, Y) and stays there.
expect_at() {
  wait_for 30 near "$2" "$3" "$4" || fail "the $1 opened at $(position "$2" | tr ' ' ,), expected $3,$4"
  sleep 0.2
  near "$2" "$3" "$4" || fail "the $1 moved to $(position "$2" | tr ' ' ,), expected $3,$4"
}

main_x=$((area_x + (area_w - 715) / 2)) main_y=$((area_y + (area_h - 509) / 2))
success_x=$((main_x + (715 - 353) / 2)) success_y=$((main_y + (509 - 185) / 2))
for ((launch = 1; launch <= launches; launch++)); do
  : >"$work/err"
  env HOME="$work/home" timeout 120 "$program" >/dev/null 2>"$work/err" &
  app=$!
  pids+=($app)
  wait_for 100 search_windows --onlyvisible --name "^$title\$" || fail "no main window"
  main=$(shown --name "^$title\$" | head -n1)
  expect_at "main window" "$main" "$main_x" "$main_y"

  click_at $((main_x + 552)) $((main_y + 332))
  wait_for 300 submit_shown || fail "no submit dialog"
  submit=$(shown --classname '^quellor-detector$' | grep -vx "$main" | head -n1) || true
  expect_at "submit dialog" "$submit" "$main_x" "$main_y"

  # The fields and the submit command (client pixels as end_to_end_test.sh).
  click_at $((main_x + 375)) $((main_y + 319))
  xdotool type --delay 5 player@qq.com
  click_at $((main_x + 376)) $((main_y + 359))
  xdotool type --delay 5 13800138000
  xdotool key Return
  wait_for 150 of_size 353x185 || fail "no success dialog"
  expect_at "success dialog" "$(of_size 353x185)" "$success_x" "$success_y"

  kill "$app"
  wait "$app" 2>/dev/null || true
  wait_for 50 program_gone ||
    fail "the program's windows stayed"
done
echo "$desktop: $launches launches, every window where it belongs"
