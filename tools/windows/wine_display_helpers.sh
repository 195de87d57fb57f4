# Shell functions for scripts that wine_display.sh runs: start a Windows
# program, wait for its windows and its log, drive the pointer and the keys,
# look at pixels. Source "$QUELLOR_DISPLAY_HELPERS"; define fail() first or
# take the one here. The program's output goes to $QUELLOR_DISPLAY_OUTPUT.
# The X display's own helpers come along (tests/x11_display.sh: $work,
# $pids and their clean-up, wait_for, search_windows, expect_exit ...).

type fail >/dev/null 2>&1 || fail() {
  echo "FAIL: $*" >&2
  exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/x11_display.sh"

# start_program NAME EXE [ARGUMENT...]: runs the program under Wine in the
# background, its output in $QUELLOR_DISPLAY_OUTPUT/NAME.log; $program_pid
# and $program_log name it.
start_program() {
  local name=$1; shift
  program_log=$QUELLOR_DISPLAY_OUTPUT/$name.log
  : >"$program_log"
  "$QUELLOR_WINE" "$@" >"$program_log" 2>"$QUELLOR_DISPLAY_OUTPUT/$name.err" &
  program_pid=$!
}

# The program's log as lines: Windows' C run-time ends them with CR LF.
program_output() { tr -d '\r' <"$program_log"; }

# log_has LINE: whether the log has the line (the whole line) now.
log_has() { program_output | grep -qxF -- "$1"; }

# wait_log LINE [TENTHS]: waits until the log has the line.
wait_log() {
  wait_for "${2:-100}" log_has "$1" || fail "no \"$1\" in the log: $(program_output | tr '\n' '|')"
}

# log_lines: how many lines the log has; log_since N: the lines after the first N.
log_lines() { program_output | wc -l; }
log_since() { program_output | tail -n +"$(($1 + 1))"; }

# window_of TITLE: the X window of the Windows window with that title,
# once the X server shows it (Wine maps a window about a second after
# ShowWindow); empty when there is none.
window_of() {
  local window
  for window in $(xdotool search --name "^$1\$" 2>/dev/null); do
    if xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$window"
      return 0
    fi
  done
  return 1
}

# wait_mapped TITLE [TENTHS]: waits until the window is on the screen.
wait_mapped() {
  wait_for "${2:-150}" window_of "$1" || fail "window \"$1\" never showed"
}

# wait_unmapped TITLE [TENTHS]: waits until no window of that title shows.
wait_unmapped() {
  wait_for "${2:-150}" bash -c "! xdotool search --onlyvisible --name '^$1\$'" || fail "window \"$1\" still shows"
}

# window_position TITLE: "X Y" of the window's top-left corner on the screen.
window_position() {
  local window
  window=$(window_of "$1") || return 1
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}'
}

# pixel X Y: the screen's pixel as RRGGBB (hex).
pixel() {
  import -silent -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n1 | tr 'a-f' 'A-F'
}

# pixel_near X Y RRGGBB TOLERANCE: whether each channel of the screen's
# pixel is within TOLERANCE of the expected one.
pixel_near() {
  local actual channel
  actual=$(pixel "$1" "$2")
  [ -n "$actual" ] || return 1
  for channel in 0 2 4; do
    local a=$((16#${actual:channel:2})) e=$((16#${3:channel:2}))
    [ $((a > e ? a - e : e - a)) -le "$4" ] || return 1
  done
}

# expect_pixel WHAT X Y RRGGBB [TOLERANCE]: each channel within TOLERANCE
# (default 3) of the expected one, waiting up to three seconds for the
# compositor to paint it.
expect_pixel() {
  local what=$1 x=$2 y=$3 expected=$4 tolerance=${5:-3}
  wait_for 30 pixel_near "$x" "$y" "$expected" "$tolerance" ||
    fail "$what: pixel at $x,$y is $(pixel "$x" "$y"), expected $expected"
}

# screenshot NAME: the whole screen to $QUELLOR_DISPLAY_OUTPUT/NAME.png.
screenshot() { import -silent -window root "$QUELLOR_DISPLAY_OUTPUT/$1.png"; }

# The pointer and the keys, as the user's (XTEST). These move the pointer
# and let it rest a tenth of a second before the button, every time, where
# tests/x11_display.sh's click_at only moves a pointer that is elsewhere.
pointer_to() { xdotool mousemove --sync "$1" "$2"; }
click_at() {
  xdotool mousemove --sync "$1" "$2"
  sleep 0.1
  xdotool click 1
}
press_at() {
  xdotool mousemove --sync "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
}
release_at() {
  xdotool mousemove --sync "$1" "$2"
  sleep 0.1
  xdotool mouseup 1
}
