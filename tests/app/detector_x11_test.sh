#!/usr/bin/env bash
# quellor-detector itself on a virtual X display with a compositor, driven
# by synthetic input as a player would. Scenarios:
#   close        the main window (title, class, icon) closed by its close
#                button: exit code 0 through the application object
#   escape       the same by Escape
#   start        the start button: the main window goes, the submit dialog
#                shows this machine's lines; closing that dialog (as a
#                window manager does) ends the process at once with 0
#   bad_setting  a malformed secret: a message box with the window title,
#                its OK ends the program with status 2, the secret printed
#                nowhere
#   animation    PROGRAM is the program with a detection run that lasts
#                until the test lets it end (SlowDetectionMain.cpp): during
#                the run the animation's place on the screen shows more
#                than one frame; the submit dialog opens only after it
#   scale2       at GDK_SCALE=2: the main window twice as large in device
#                pixels, and a click lands on the close button exactly
#                where it is drawn, at twice its logical place
# Each step's screen is saved as OUT_DIR/detector-SCENARIO-STEP.png.
# Usage: detector_x11_test.sh PROGRAM CLOSE_WINDOW_TOOL OUT_DIR SCENARIO
# Starts and stops everything it needs; exits 77 (skipped) without the tools.
set -euo pipefail
program=$1
close_window=$2
out_dir=$3
scenario=$4

source "$(dirname "$0")/../x11_display.sh"
require_tools Xvfb xcompmgr xdotool xprop import identify

fail() {
  echo "FAIL ($scenario): $*" >&2
  echo "--- program output" >&2; cat "$work/out" >&2 || true
  echo "--- program errors" >&2; cat "$work/err" >&2 || true
  exit 1
}

title='Quellor-电脑配置检测器'
secret=Qx7Lm2Vb9Tr4Ws1Kd8Hn3Jf6Pg0Zc5Ya
if [ "$scenario" = scale2 ]; then
  export GDK_SCALE=2
  start_x_display 2560x1600
else
  start_x_display 1280x800
fi

settings=(QUELLOR_SITE_ROOT=http://127.0.0.1:9/ QUELLOR_SIGNING_SECRET=$secret)
[ "$scenario" = bad_setting ] && settings=(QUELLOR_SITE_ROOT=http://127.0.0.1:9/ QUELLOR_SIGNING_SECRET=${secret:1})
# The animation scenario's run ends when this file appears.
[ "$scenario" = animation ] && settings+=(QUELLOR_TEST_RUN_RELEASE="$work/release-run")
env "${settings[@]}" timeout 60 "$program" >"$work/out" 2>"$work/err" &
app=$!
pids+=($app)

shoot() { import -window root "$out_dir/detector-$scenario-$1.png"; }
visible_window() { search_windows --onlyvisible --name "^$1\$" | head -n1; }

if [ "$scenario" = bad_setting ]; then
  wait_for 100 visible_window "$title" || fail "no message box"
  box=$(visible_window "$title")
  shoot message-box
  xdotool windowfocus --sync "$box" key Return
  expect_exit 2 "OK on the message box"
  grep -q QUELLOR_SIGNING_SECRET "$work/err" || fail "standard error does not name the setting"
  if grep -q "${secret:1}" "$work/out" "$work/err"; then fail "the secret was printed"; fi
  exit 0
fi

wait_for 100 visible_window "$title" || fail "the main window did not appear"
main=$(visible_window "$title")
read -r x y < <(xdotool getwindowgeometry "$main" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
has_property() { xprop -id "$main" "$1" | grep -q "$2"; }
wait_for 50 has_property WM_CLASS '"quellor-detector"' || fail "WM_CLASS is not the desktop entry's StartupWMClass"
wait_for 50 has_property _NET_WM_ICON 'Icon (32 x 32)' || fail "no window icon"
sleep 0.3
shoot main-window

case "$scenario" in
  close)
    xdotool mousemove $((x + 658)) $((y + 44)) click 1
    expect_exit 0 "close button"
    ;;
  escape)
    xdotool windowfocus --sync "$main" key Escape
    expect_exit 0 "Escape"
    ;;
  scale2)
    size=$(xdotool getwindowgeometry "$main" | awk '/Geometry/ {print $2}')
    [ "$size" = 1430x1018 ] || fail "the main window is $size device pixels, not 1430x1018"
    # The close button covers logical (640, 26) to (677, 63): device pixels
    # just outside it take no click, those just inside do.
    xdotool mousemove $((x + 2 * 640 - 3)) $((y + 2 * 44)) click 1
    xdotool mousemove $((x + 2 * 658)) $((y + 2 * 63 + 2)) click 1
    sleep 0.5
    kill -0 "$app" || fail "a click beside the close button ended the program"
    xdotool mousemove $((x + 2 * 640 + 2)) $((y + 2 * 44)) click 1
    expect_exit 0 "close button at double scale"
    ;;
  start | animation)
    xdotool mousemove $((x + 552)) $((y + 332)) click 1
    submit_window() { search_windows --onlyvisible --classname '^quellor-detector$' | grep -vx "$main" | head -n1; }
    main_window_gone() { ! search_windows --onlyvisible --name "^$title\$" | grep -qx "$main"; }
    if [ "$scenario" = animation ]; then
      # Away from the animation (447, 305; 211 x 54), so that no pointer is
      # in the shots.
      xdotool mousemove 0 0
      sleep 0.2
      shots=()
      for n in 1 2 3 4 5 6 7 8; do
        import -window root -crop "211x54+$((x + 447))+$((y + 305))" +repage "$work/shot-$n.png"
        shots+=("$work/shot-$n.png")
        sleep 0.25
      done
      [ -z "$(submit_window)" ] || fail "the submit dialog opened before the run ended"
      cp "$work/shot-1.png" "$out_dir/detector-animation-frame-1.png"
      cp "$work/shot-8.png" "$out_dir/detector-animation-frame-8.png"
      distinct=$(identify -format '%#\n' "${shots[@]}" | sort -u | wc -l)
      echo "distinct frames on the screen during the run: $distinct of ${#shots[@]} shots"
      [ "$distinct" -ge 2 ] || fail "the animation stood still while the run lasted"
      touch "$work/release-run"
    fi
    wait_for 100 submit_window || fail "the submit dialog did not appear"
    # The main window goes once the submit dialog's first frame is on the screen.
    wait_for 30 main_window_gone ||
      fail "the main window is still shown"
    submit=$(submit_window)
    sleep 0.3
    shoot submit-dialog
    kill -0 "$app" || fail "the program ended before its submit dialog was closed"
    "$close_window" "$submit"
    expect_exit 0 "submit dialog closed"
    ;;
  *) fail "unknown scenario" ;;
esac
