#!/usr/bin/env bash
# The probe's windows (DisplayProbe.cpp) at 150 %: run by
#   wine_display.sh --dpi 144 -- display_dpi_test.sh display_probe.exe
# Every logical length is 1.5 device pixels: the front window (240x140 at
# 100,80) is 360x210 at 150,120; its colour edge at logical 120 falls at
# device 180 and the transparent part begins at 270.
set -euo pipefail
probe=$1

fail() {
  echo "FAIL: $*" >&2
  screenshot failure 2>/dev/null || true
  [ -n "${program_log:-}" ] && sed 's/^/  probe: /' "$program_log" >&2
  exit 1
}
# shellcheck source=../../../tools/windows/wine_display_helpers.sh
source "$QUELLOR_DISPLAY_HELPERS"
source "$(dirname "$0")/part_push.sh"

geometry() {
  xwininfo -id "$(window_of "$1")" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width/ {w = $NF} /Height/ {h = $NF} END {print w "x" h "+" x "+" y}'
}

rm -f "$QUELLOR_DISPLAY_OUTPUT/failure.png"
start_program probe "$probe"
wait_log ready
wait_mapped "Quellor probe back"
wait_mapped "Quellor probe front"
sleep 0.5
screenshot scene-150

[ "$(geometry "Quellor probe back")" = "600x450+0+0" ] || fail "back window is $(geometry "Quellor probe back")"
[ "$(geometry "Quellor probe front")" = "360x210+150+120" ] || fail "front window is $(geometry "Quellor probe front")"

# The colours on both sides of each edge, a device pixel away from it.
expect_pixel "opaque part" 150 217 FF0000
expect_pixel "opaque part by the edge" 329 217 FF0000
expect_pixel "translucent part by the edge" 330 217 00807F 4
expect_pixel "translucent part" 419 217 00807F 4
expect_pixel "transparent part" 420 217 0000FF

# Device input arrives in logical pixels: A's logical point 40,20 is at
# device 225,165.
pointer_to 225 165
wait_log "A move 40 20"
wait_log "A hover"
click_at 225 165
wait_log "A down 40 20"
wait_log "A up 40 20"
wait_log "click A"

# A push of part of the front window at 150 %: logical 111,21 20x40 is
# device 316.5,151.5 30x60 on the screen (the window at 150,120); the device
# columns across its edges mix it with what is beside it, as a push of the
# whole does.
part_push_matches 200 330 314 315 316 317 330 345 346 347
echo "display tests at 150 % passed; screenshots in $QUELLOR_DISPLAY_OUTPUT"
