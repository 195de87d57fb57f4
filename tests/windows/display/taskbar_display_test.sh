#!/usr/bin/env bash
# A translucent window minimised and restored as the taskbar's button does
# it (WM_SYSCOMMAND, from outside_probe.exe), on a real X display under Wine
# (tools/windows/wine_display.sh): minimised, its pixels leave their place;
# restored, the same per-pixel alpha is back where it was. Screenshots in
# $QUELLOR_DISPLAY_OUTPUT.
#   taskbar_display_test.sh display_probe.exe outside_probe.exe
set -euo pipefail
probe=$1
outside=$2
title="Quellor probe front"

fail() {
  echo "FAIL: $*" >&2
  screenshot failure 2>/dev/null || true
  exit 1
}
# shellcheck source=../../../tools/windows/wine_display_helpers.sh
source "$QUELLOR_DISPLAY_HELPERS"

# The front window's opaque, translucent and transparent pixels over the
# blue window behind (DisplayProbe.cpp).
look_as_shown() {
  expect_pixel "opaque pixel" 150 145 FF0000
  expect_pixel "translucent pixel over the window behind" 250 145 00807F 4
  expect_pixel "transparent pixel" 310 145 0000FF
}

start_program probe "$probe"
wait_log ready
wait_mapped "$title"
origin=$(window_position "$title")
look_as_shown
screenshot taskbar-shown

"$QUELLOR_WINE" "$outside" minimize "$title" || fail "no window \"$title\" to minimise"
expect_pixel "the minimised window's place" 150 145 0000FF
screenshot taskbar-minimized

"$QUELLOR_WINE" "$outside" restore "$title" || fail "no window \"$title\" to restore"
look_as_shown
[ "$(window_position "$title")" = "$origin" ] || fail "restored at $(window_position "$title"), not $origin"
screenshot taskbar-restored
kill "$program_pid" 2>/dev/null || true
echo "minimised and restored with its look"
