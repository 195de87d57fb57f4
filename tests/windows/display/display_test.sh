#!/usr/bin/env bash
# The framework's Win32 backend on a real X display under Wine, through the
# probe program (DisplayProbe.cpp, whose header has its windows' places and
# colours). Run by tools/windows/wine_display.sh:
#   wine_display.sh -- display_test.sh display_probe.exe [DRAG_PROBE]
# DRAG_PROBE, a Linux program whose label can be dragged as text
# (tests/ui/TextDragProbe.cpp), drops text on the probe through Wine's
# XDND bridge; without it that step is left out.
# Screenshots and the probe's log stay in $QUELLOR_DISPLAY_OUTPUT.
set -euo pipefail
probe=$1
drag_probe=${2:-}

fail() {
  echo "FAIL: $*" >&2
  screenshot failure 2>/dev/null || true
  [ -n "${program_log:-}" ] && sed 's/^/  probe: /' "$program_log" >&2
  exit 1
}
# shellcheck source=../../../tools/windows/wine_display_helpers.sh
source "$QUELLOR_DISPLAY_HELPERS"
source "$(dirname "$0")/part_push.sh"

# expect_quiet N LINE: the line does not come after the log's first N
# lines within a second.
expect_quiet() {
  sleep 1
  if log_since "$1" | grep -qxF -- "$2"; then fail "unexpected \"$2\""; fi
}

rm -f "$QUELLOR_DISPLAY_OUTPUT/failure.png"
start_program probe "$probe"
wait_log ready
wait_mapped "Quellor probe back"
wait_mapped "Quellor probe front"
# The compositor paints a moment after the map.
sleep 0.5
screenshot scene

# Per-pixel alpha: opaque red, green at alpha 128 over the blue window
# behind, and the blue through alpha 0.
expect_pixel "opaque pixel" 150 145 FF0000
expect_pixel "translucent pixel over the window behind" 250 145 00807F 4
expect_pixel "transparent pixel" 310 145 0000FF

# Hover, press and release go to the child under the pointer.
pointer_to 150 110
wait_log "A move 40 20"
wait_log "A hover"
pointer_to 150 175
wait_log "A leave"
wait_log "B move 40 20"
wait_log "B hover"
before=$(log_lines)
click_at 150 110
wait_log "A down 40 20"
wait_log "A up 40 20"
wait_log "click A"
log_since "$before" | grep -q '^B down' && fail "the press on A reached B"

# The pressed child keeps the pointer outside its window: the moves and the
# release come to it, and no click comes of a release outside.
before=$(log_lines)
press_at 150 110
wait_log "A down 40 20"
pointer_to 50 250
wait_log "A move -60 160"
release_at 50 250
wait_log "A up -60 160"
sleep 0.3
log_since "$before" | grep -qx 'click A' && fail "a release outside clicked"
log_since "$before" | grep -q '^back down' && fail "the window behind got the captured press"

# Typing reaches the focus (A, pressed last) as characters.
xdotool type --delay 50 "hi"
wait_log "A char 104"
wait_log "A char 105"

# Frames slower than their timer's period: the worker's posted end comes
# between two of them (it ends during the second), and a click still gets
# through while they run.
log_matches() { program_output | grep -q -- "$1"; }
before=$(log_lines)
xdotool type "s"
wait_for 50 log_matches '^work done after' || fail "the worker's posted end never came while frames ran late"
log_since "$before" | awk '/^work done/ { if ($4 > 3) exit 1 }' ||
  fail "the worker's end waited for frames: $(log_since "$before" | grep '^work done')"
click_at 150 110
wait_log "click A"
wait_log "frames end"
log_since "$before" | grep -qx 'frames end' &&
  log_since "$before" | sed '/^frames end$/q' | grep -qx 'click A' || fail "the click waited for the frames to end"

# A push of part of the front window (UpdateLayeredWindowIndirect with a
# dirty rectangle): logical 111,21 20x40 at 100 %, across the colour edge.
part_push_matches 120 220 210 211 219 230 231 232

# A paste through the clipboard: X's clipboard selection, read by the
# program as Windows' clipboard text.
printf 'quellor 粘贴' >"$QUELLOR_DISPLAY_OUTPUT/clipboard.txt"
xclip -selection clipboard -i -quiet "$QUELLOR_DISPLAY_OUTPUT/clipboard.txt" 2>/dev/null &
clipboard_pid=$!
wait_for 50 bash -c "xclip -selection clipboard -o | grep -q quellor" || fail "xclip holds no clipboard"
xdotool key ctrl+v
wait_log "A paste quellor 粘贴"
kill "$clipboard_pid" 2>/dev/null || true

# The keypad's keys with NumLock off (Xvfb's default) are the arrows, Home
# and End.
xdotool key KP_Left KP_Home KP_End
wait_log "A key 37"
wait_log "A key 36"
wait_log "A key 35"

# A double click, and a third press soon after it and close by: a triple
# click, which Windows has no message for.
xdotool mousemove --sync 150 110
sleep 0.1
xdotool click --repeat 3 --delay 120 1
wait_log "A double 40 20"
wait_log "A triple 40 20"

# The right button opens the context menu on its release, as Windows does;
# the menu is the system's, and its access key chooses an item.
before=$(log_lines)
xdotool click 3
wait_log "A right up 40 20"
wait_log "A menu 150 110"
log_since "$before" | sed -n '1,/^A right up/p' | grep -q '^A menu' && fail "the menu opened before the release"
sleep 0.5
screenshot context-menu
xdotool key p
wait_log "A command 6"
# Shift+F10 and the Menu key open it from the keyboard; Escape closes it
# and chooses nothing.
logged_since() { log_since "$1" | grep -qxF -- "$2"; }
for keys in shift+F10 Menu; do
  before=$(log_lines)
  xdotool key "$keys"
  wait_for 50 logged_since "$before" "A menu -1 -1" || fail "$keys opened no menu"
  sleep 0.5
  xdotool key Escape
  expect_quiet "$before" "A command 5"
done

# Text dragged from a Linux program and dropped on A, through Wine's XDND
# bridge and the OLE drop target.
if [ -n "$drag_probe" ]; then
  "$drag_probe" quellor >"$QUELLOR_DISPLAY_OUTPUT/drag.out" 2>"$QUELLOR_DISPLAY_OUTPUT/drag.err" </dev/null &
  drag_pid=$!
  wait_for 100 grep -q '^ready$' "$QUELLOR_DISPLAY_OUTPUT/drag.out" || fail "the drag source did not start"
  source_window=$(xdotool search --sync --onlyvisible --name '^Quellor drag source$' | head -n1)
  read -r sx sy < <(xdotool getwindowgeometry "$source_window" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
  xdotool mousemove --sync $((sx + 120)) $((sy + 30)) mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((sx + 120 + (150 - sx - 120) * step / 8)) $((sy + 30 + (110 - sy - 30) * step / 8))
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  wait_log "A drop 40 20 quellor"
  kill "$drag_pid" 2>/dev/null || true
fi

# A nested modal dialog: its owner takes no clicks while it runs, and works
# again once it has gone.
click_at 150 175
wait_log "click B"
wait_log "modal open"
wait_mapped "Quellor probe modal"
sleep 0.3
screenshot modal
before=$(log_lines)
click_at 150 110
expect_quiet "$before" "A down 40 20"
click_at 600 140
wait_log "modal closed"
wait_unmapped "Quellor probe modal"
click_at 150 110
wait_log "A down 40 20"
[ "$(log_since "$before" | grep -c '^A down')" -eq 1 ] || fail "the disabled owner took a click"

# A drag by the window's body moves it.
[ "$(window_position "Quellor probe front")" = "100 80" ] || fail "front window not at 100 80 before the drag"
press_at 250 145
wait_log "front down 150 65"
for step in 1 2 3 4 5; do
  xdotool mousemove --sync $((250 + step * 10)) $((145 + step * 10))
  sleep 0.1
done
xdotool mouseup 1
wait_for 30 bash -c "[ \"\$(xwininfo -id $(window_of "Quellor probe front") | awk '/Absolute upper-left X/ {print \$NF}')\" = 150 ]" ||
  fail "the drag left the window at $(window_position "Quellor probe front")"
[ "$(window_position "Quellor probe front")" = "150 130" ] || fail "dragged to $(window_position "Quellor probe front")"
sleep 0.3
screenshot dragged
expect_pixel "the moved window's opaque part" 200 195 FF0000

# A click on alpha-0 pixels reaches the window behind. Last: the window
# behind comes to the top when it is activated (Wine's X11 driver only ever
# raises a window, so its owned front window stays below it).
click_at 360 200
wait_log "back down 360 200"
if log_has "front down 210 70"; then fail "the transparent pixel took the click"; fi
# The front window has stopped being the active one, and says so.
wait_log "front active 0"
echo "display tests passed; screenshots in $QUELLOR_DISPLAY_OUTPUT"
