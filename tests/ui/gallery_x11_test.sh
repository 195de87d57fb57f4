#!/usr/bin/env bash
# The gallery on a virtual X display with a compositor: the four windows in
# several looks, each screen saved into the build directory for looking at.
# Each window's opaque inside must match what the kit composes without a
# display (the gallery's --png), so the screen shows exactly the composition.
#   gallery_x11_test.sh GALLERY OUT_DIR [scale2|no-compositor]
# scale2: the same at GDK_SCALE=2, where the windows keep their logical size
# and every window shows the double-scale composition pixel for pixel.
# no-compositor: without a compositor the window's shape is the artwork's
# solid part (half opacity and more): no dark band where the shadow was.
# Starts and stops everything it needs; exits 77 (skipped) without the tools.
set -euo pipefail
gallery=$1
out_dir=$2
mode=${3:-}

source "$(dirname "$0")/../x11_display.sh"
require_tools Xvfb xcompmgr import convert compare xwininfo xdotool

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.out "$work"/*.err; do
    [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

scale=1
png_options=()
case "$mode" in
  scale2)
    scale=2
    png_options=(--scale 2)
    export GDK_SCALE=2
    # Room for the four windows side by side (the gallery's own tiling).
    start_x_display 2920x1460
    ;;
  no-compositor)
    png_options=(--no-compositor)
    start_x_display 1460x730 none
    ;;
  *) start_x_display 1460x730 ;;
esac

shown_count_is() { [ "$(grep -c '^shown' "$1")" -eq "$2" ]; }
# focus_window_at X Y: the keyboard's focus to the shown window whose
# top-left corner is at X, Y (device pixels, as X has them).
focus_window_at() {
  local id
  for id in $(xdotool search --onlyvisible --class quellor-gallery); do
    if xdotool getwindowgeometry "$id" | grep -q "Position: $1,$2 "; then
      xdotool windowfocus --sync "$id"
      return 0
    fi
  done
  fail "no window at $1,$2 to focus"
}

# shoot NAME OPTIONS...: shows the four windows with the options, saves the
# screen as gallery-NAME.png and checks every window against its headless
# composition (window places and sizes in logical pixels, the screen's in
# device pixels).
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
    "$gallery" --window "$window" "$@" "${png_options[@]}" --png "$work/$name-$window.png" >/dev/null ||
      fail "$name: no --png of $window"
    x=$((x * scale)) y=$((y * scale)) w=$((w * scale)) h=$((h * scale))
    local size
    size=$(convert "$work/$name-$window.png" -format '%wx%h' info:)
    [ "$size" = "${w}x${h}" ] || fail "$name: $window composed $size for a window of ${w}x${h} device pixels"
    # The inside of each window is opaque; its edges and shadow blend with
    # the root, which the headless composition does not have.
    local inset=$((24 * scale))
    convert "$work/$name-$window.png" -crop "$((w - 2 * inset))x$((h - 2 * inset))+$inset+$inset" +repage \
      -alpha off "$work/$name-$window-expected.png"
    # A field's caret shows only while its window is the active one, as in
    # the composition: with no window manager to activate the submit
    # dialog, the keyboard's focus is given to it.
    [ "$window" = submit ] && focus_window_at "$x" "$y"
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
    if [ "$mode" = no-compositor ]; then expect_solid_shape "$name" "$window" "$x" "$y" "$w" "$h"; fi
  done < <(grep '^shown' "$log")
  # Not blank: the skin has thousands of colours.
  local colours
  colours=$(convert "$shot" -format '%k' info:)
  [ "$colours" -gt 1000 ] || fail "$name: the screen has only $colours colours"
  echo "screenshot $shot ($colours colours)"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}

# expect_solid_shape NAME WINDOW X Y W H: the X window at that place is shaped
# to the bounding box of its composition's solid pixels, and the screen
# shows the bare root where the composition has only shadow.
expect_solid_shape() {
  local name=$1 window=$2 x=$3 y=$4 w=$5 h=$6 id="" candidate
  for candidate in $(xdotool search --onlyvisible --classname '^quellor-gallery$'); do
    [ "$(xdotool getwindowgeometry "$candidate" | awk '/Geometry/ {print $2}')" = "${w}x${h}" ] &&
      [ "$(xdotool getwindowgeometry "$candidate" | awk '/Position/ {print $2}')" = "$x,$y" ] && id=$candidate
  done
  [ -n "$id" ] || fail "$name: no X window for $window at $x,$y"
  # The solid pixels' bounding box, as WxH+X+Y.
  local solid
  solid=$(convert "$work/$name-$window.png" -alpha extract -threshold 0 -format '%@' info:)
  local extents
  extents=$(xwininfo -shape -id "$id" | awk '/Window shape extents/ {print $4}')
  [ "$extents" = "$solid" ] || fail "$name: $window is shaped to $extents, its solid part is $solid"
  # Half-way between the window's left edge and its solid part, where the
  # shadow was: the root's colour, not a dark band.
  local left=${solid#*+}
  left=${left%+*}
  [ "$left" -ge 2 ] || fail "$name: $window has no shadow margin to look at"
  local root_colour seen
  root_colour=$(convert "$shot" -format "%[pixel:p{0,$((h / 2 + y))}]" info:)
  seen=$(convert "$shot" -format "%[pixel:p{$((x + left / 2)),$((y + h / 2))}]" info:)
  [ "$seen" = "$root_colour" ] || fail "$name: $window shows $seen where its shadow was, the root is $root_colour"
}

if [ "$mode" = scale2 ]; then
  shoot scale2
  shoot scale2-hover --state all=hover --focus email
elif [ "$mode" = no-compositor ]; then
  shoot no-compositor
else
  shoot normal
  shoot hover --state all=hover --focus email
  shoot pressed --state all=pressed --animating --frame 1
  shoot busy --busy --state busy=hover --animating --frame 2 --phone 1381234 --email player@ --focus phone
fi
echo "gallery test passed${mode:+ ($mode)}"
