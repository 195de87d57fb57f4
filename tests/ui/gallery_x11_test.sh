#!/usr/bin/env bash
# The gallery on a virtual X display with a compositor: the four windows in
# several looks, each screen saved into the build directory for looking at.
# Each window's opaque inside must match what the kit composes without a
# display (the gallery's --png), so the screen shows exactly the composition.
# Starts and stops everything it needs; exits 77 (skipped) without the tools.
set -euo pipefail
gallery=$1
out_dir=$2

source "$(dirname "$0")/../x11_display.sh"
require_tools Xvfb xcompmgr import convert compare

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.out "$work"/*.err; do
    [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

# Room for the four windows side by side (the gallery's own tiling).
start_x_display 1460x730

shown_count_is() { [ "$(grep -c '^shown' "$1")" -eq "$2" ]; }

# shoot NAME OPTIONS...: shows the four windows with the options, saves the
# screen as gallery-NAME.png and checks every window against its headless
# composition.
shoot() {
  local name=$1; shift
  local log="$work/$name.out"
  timeout 60 "$gallery" --seconds 30 "$@" >"$log" 2>"$work/$name.err" &
  local app=$!
  pids+=($app)
  wait_for 150 shown_count_is "$log" 4 || fail "$name: the windows were not shown"
  local shot="$out_dir/gallery-$name.png"
  local window x y w h difference
  while read -r _ window x y w h; do
    "$gallery" --window "$window" "$@" --png "$work/$name-$window.png" >/dev/null || fail "$name: no --png of $window"
    # The inside of each window is opaque; its edges and shadow blend with
    # the root, which the headless composition does not have.
    local inset=24
    convert "$work/$name-$window.png" -crop "$((w - 2 * inset))x$((h - 2 * inset))+$inset+$inset" +repage \
      -alpha off "$work/$name-$window-expected.png"
    # The compositor may take a few frames to show the last push.
    for ((try = 0; try < 30; try++)); do
      import -window root "$shot"
      convert "$shot" -crop "$((w - 2 * inset))x$((h - 2 * inset))+$((x + inset))+$((y + inset))" +repage \
        -alpha off "$work/$name-$window-seen.png"
      difference=$(compare -metric AE -fuzz 2% "$work/$name-$window-expected.png" "$work/$name-$window-seen.png" \
        null: 2>&1 || true)
      [ "$difference" = 0 ] && break
      sleep 0.1
    done
    [ "$difference" = 0 ] || fail "$name: $window on screen differs from its composition in $difference pixels"
  done < <(grep '^shown' "$log")
  # Not blank: the skin has thousands of colours.
  local colours
  colours=$(convert "$shot" -format '%k' info:)
  [ "$colours" -gt 1000 ] || fail "$name: the screen has only $colours colours"
  echo "screenshot $shot ($colours colours)"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}

shoot normal
shoot hover --state all=hover --focus email
shoot pressed --state all=pressed --animating --frame 1
shoot busy --busy --state busy=hover --animating --frame 2 --phone 1381234 --email player@ --focus phone
echo "gallery test passed"
