#!/usr/bin/env bash
# The program's windows under a real window manager (openbox) on a virtual X
# display with a compositor: the submit dialog carries the program's title,
# its icon at all nine sizes and a fixed size (no resize, no maximise); the
# player moves it, and the success dialog opened over it (F2, by the probe)
# is centred on it where it now stands, transient for it, modal, a dialog
# in its title and icon too; a click on the submit dialog leaves the success
# dialog above it; Enter on the success dialog ends both.
# Screens: OUT_DIR/dialog-owner-STEP.png.
# Usage: dialog_owner_x11_test.sh PROBE OUT_DIR
# Starts and stops everything it needs; exits 77 (skipped) without the tools.
set -euo pipefail
probe=$1
out_dir=$2

source "$(dirname "$0")/../x11_display.sh"
require_tools Xvfb xcompmgr openbox xdotool xprop import

fail() {
  echo "FAIL: $*" >&2
  echo "--- probe output" >&2; cat "$work/out" >&2 || true
  echo "--- probe errors" >&2; cat "$work/err" >&2 || true
  exit 1
}

title='Quellor-电脑配置检测器'
start_x_display 1280x800
openbox --sm-disable >"$work/openbox.out" 2>&1 &
pids+=($!)
wait_for 100 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || fail "openbox did not start"

timeout 60 "$probe" >"$work/out" 2>"$work/err" &
app=$!
pids+=($app)

of_size() { visible_window_of_size dialog_owner_probe "$1"; }
origin() { xdotool getwindowgeometry "$1" | awk '/Position/ {split($2, p, ","); print p[1] "," p[2]}'; }
shoot() { sleep 0.3; import -window root "$out_dir/dialog-owner-$1.png"; }
# property WINDOW NAME: the property as xprop prints it.
property() { xprop -id "$1" "$2"; }

# What every window shows the task bar and the window switcher.
expect_identity() {
  local window=$1 what=$2 size
  property "$window" _NET_WM_NAME | grep -qF "= \"$title\"" || fail "$what: title $(property "$window" _NET_WM_NAME)"
  # The whole property: xprop cuts long ones short by default. The icons
  # follow the window's first frame.
  wait_for 50 bash -c "xprop -len 2000000 -id $window _NET_WM_ICON | grep -q 'Icon (256 x 256)'" ||
    fail "$what: no icons"
  xprop -len 2000000 -id "$window" _NET_WM_ICON >"$work/icon"
  for size in 16 24 32 48 64 72 96 128 256; do
    grep -q "Icon ($size x $size)" "$work/icon" || fail "$what: no icon of $size pixels"
  done
  # Equal minimum and maximum size: the window manager offers no resize and
  # no maximise.
  local hints
  hints=$(property "$window" WM_NORMAL_HINTS)
  grep -q "minimum size: $3 by $4" <<<"$hints" || fail "$what: no minimum size $3 x $4: $hints"
  grep -q "maximum size: $3 by $4" <<<"$hints" || fail "$what: no maximum size $3 x $4: $hints"
  if property "$window" _NET_WM_ALLOWED_ACTIONS | grep -Eq 'MAXIMIZE|RESIZE'; then
    fail "$what: the window manager offers $(property "$window" _NET_WM_ALLOWED_ACTIONS)"
  fi
}

wait_for 150 of_size 715x509 || fail "the submit dialog did not appear"
submit=$(of_size 715x509)
expect_identity "$submit" "submit dialog" 715 509
if property "$submit" WM_TRANSIENT_FOR | grep -q 'window id'; then fail "the first window belongs to another"; fi

# The player moves the submit dialog.
xdotool windowmove --sync "$submit" 40 30
wait_for 50 bash -c "[ \"\$(xdotool getwindowgeometry $submit | awk '/Position/ {print \$2}')\" = 40,30 ]" ||
  fail "the submit dialog did not move: $(origin "$submit")"
sleep 0.3
shoot moved

xdotool windowfocus --sync "$submit" key F2
wait_for 100 of_size 353x185 || fail "the success dialog did not appear"
success=$(of_size 353x185)
expect_identity "$success" "success dialog" 353 185
property "$success" WM_TRANSIENT_FOR | grep -qi "window id # $(printf '0x%x' "$submit")" ||
  fail "the success dialog is not transient for the submit dialog: $(property "$success" WM_TRANSIENT_FOR)"
property "$success" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the success dialog is not modal"
property "$success" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG || fail "the success dialog is no dialog"
[ "$(origin "$success")" = "$((40 + (715 - 353) / 2)),$((30 + (509 - 185) / 2))" ] ||
  fail "the success dialog is not centred on the moved submit dialog: $(origin "$success")"
shoot success

# A click on the submit dialog, beside the success dialog: the success dialog
# stays above it (the last of the stacking list is the topmost window).
click_at $((40 + 60)) $((30 + 470))
sleep 0.5
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, / /g')
above=
for window in $stacking; do
  case $((window)) in
    "$submit") above=submit ;;
    "$success") above=success ;;
  esac
done
[ "$above" = success ] || fail "a click on the submit dialog raised it over the success dialog ($stacking)"
shoot clicked-owner

xdotool windowactivate --sync "$success" key Return
expect_exit 0 "Enter on the success dialog"
grep -qx "success ended 1" "$work/out" || fail "the success dialog did not end by its OK"
