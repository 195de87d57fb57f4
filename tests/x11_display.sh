# Sourced by the tests that need a real X display, and by the Wine display
# harness (tools/windows/wine_display.sh and the helpers of the scripts it
# runs). Gives a scratch folder $work, the list $pids of background
# processes to stop, and a clean-up on exit that stops them all, after the
# sourcing script's own before_cleanup when it defines one; the sourcing
# script defines fail() for its own logs.

# require_tools TOOL...: exits 77 (skipped) when one is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 77; }
  done
}

work=$(mktemp -d)
pids=()
cleanup() {
  if declare -F before_cleanup >/dev/null; then before_cleanup || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# wait_for TENTHS COMMAND...: waits up to TENTHS tenths of a second for the
# command to succeed.
wait_for() {
  local tries=$1; shift
  for ((i = 0; i < tries; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# expect_exit CODE WHAT [TENTHS]: the program under test, whose process id
# the sourcing script keeps in $app, ends within TENTHS tenths of a second
# ($exit_tenths, or five seconds, unless told) with CODE.
expect_exit() {
  wait_for "${3:-${exit_tenths:-50}}" bash -c "! kill -0 $app" || fail "$2: the program did not end"
  local status=0
  wait "$app" || status=$?
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, expected $1"
}

# click_at X Y [BUTTON]: a click (button 1 unless told) at the screen point,
# once the pointer is there. xdotool's mousemove --sync waits for the
# pointer to move, which it never does when it is already at the point.
click_at() {
  local x y
  read -r x y < <(xdotool getmouselocation | sed 's/^x:\([0-9-]*\) y:\([0-9-]*\).*/\1 \2/')
  if [ "$x" != "$1" ] || [ "$y" != "$2" ]; then xdotool mousemove --sync "$1" "$2"; fi
  xdotool click "${3:-1}"
}

# search_windows ARGUMENT...: xdotool search, which fails (X error BadWindow)
# when a window goes while it looks, as programs' short-lived windows do at
# start: it is asked again. Prints the window ids; fails when none matches.
search_windows() {
  local try found
  for try in 1 2 3 4 5; do
    found=$(xdotool search "$@" 2>&1) || true
    case $found in *"X Error"*) continue ;; esac
    grep -E '^[0-9]+$' <<<"$found"
    return
  done
  return 1
}

# visible_window_of_size CLASS WIDTHxHEIGHT: prints the first shown window
# of that X class and size; fails when there is none.
visible_window_of_size() {
  local window
  for window in $(search_windows --onlyvisible --classname "^$1\$"); do
    [ "$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')" = "$2" ] && { echo "$window"; return 0; }
  done
  return 1
}

# start_x_display WIDTHxHEIGHT [compositor|none] [NUMBER]: Xvfb on display
# NUMBER, or on a free one (-displayfd picks it), with xcompmgr unless told
# otherwise; exports DISPLAY.
start_x_display() {
  local size=$1 compositor=${2:-compositor} number=${3:-}
  if [ -n "$number" ]; then
    Xvfb ":$number" -screen 0 "${size}x24" -wr -nolisten tcp 2>"$work/xvfb.err" &
    pids+=($!)
    echo "$number" >"$work/display"
  else
    Xvfb -displayfd 3 -screen 0 "${size}x24" -wr -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
    pids+=($!)
    wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
  # The display number comes once the server listens; wait until it answers
  # a client all the same, as a loaded machine has shown it may not yet.
  wait_for 100 xdpyinfo || fail "Xvfb on $DISPLAY does not answer"
  # The accessibility bus would start a daemon that outlives the test.
  export NO_AT_BRIDGE=1 GDK_BACKEND=x11
  if [ "$compositor" = compositor ]; then
    xcompmgr 2>"$work/xcompmgr.err" &
    pids+=($!)
    sleep 0.3
  fi
}
