#!/usr/bin/env bash
# The Windows gallery on a real X display under Wine, beside the Linux
# gallery's pictures of the same windows. Run by tools/windows/wine_display.sh
# on a screen of 1460x1064:
#   wine_display.sh --screen 1460x1064 -- gallery_display_test.sh LINUX_GALLERY GALLERY_EXE
#   wine_display.sh --dpi 144 --screen 1460x1064 -- gallery_display_test.sh LINUX_GALLERY GALLERY_EXE scale150
# Plain: the four windows side by side, each checked against the Linux
# gallery's composition laid over the screen's background (compare_gallery.py:
# the skin equal, the text within its tolerance); then xdotool drives them:
# hover and pressed looks, a click's command, a nested modal dialog over its
# disabled owner, typing and a paste into the fields, a drag by the body.
# scale150: the main window at 150 %: 1.5 times the size, and nearer the
# double-scale composition shrunk than the single-scale one blown up.
# Screenshots and logs stay in $QUELLOR_DISPLAY_OUTPUT.
set -euo pipefail
linux_gallery=$1
gallery=$2
mode=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
out=$QUELLOR_DISPLAY_OUTPUT

fail() {
  echo "FAIL: $*" >&2
  screenshot failure 2>/dev/null || true
  [ -n "${program_log:-}" ] && sed 's/^/  gallery: /' "$program_log" >&2
  exit 1
}
# shellcheck source=../../../tools/windows/wine_display_helpers.sh
source "$QUELLOR_DISPLAY_HELPERS"
for tool in convert compare xclip python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (tools/deps.sh windows)" >&2; exit 77; }
done
rm -f "$out/failure.png"

# geometry KIND LABEL [NAME]: "X Y W H" of a "shown", "button" or "edit"
# line of the gallery's log.
geometry() {
  program_output | awk -v kind="$1" -v label="$2" -v name="${3:-}" \
    '$1 == kind && $2 == label && (name == "" || $3 == name) {print $(NF - 3), $(NF - 2), $(NF - 1), $NF}' | tail -n1
}
# centre KIND LABEL NAME: the middle of a control, "X Y".
centre() {
  local x y w h
  read -r x y w h < <(geometry "$@")
  echo $((x + w / 2)) $((y + h / 2))
}
# x_window X Y W H: the X window at that place and of that size.
x_window() {
  local id
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
      /Width/ {w = $NF} /Height/ {h = $NF} END {print x, y, w, h}')" = "$*" ] && { echo "$id"; return 0; }
  done
  return 1
}
# crop SHOT X Y W H OUT: a part of a screenshot, as RGBA.
crop() { convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -alpha off "PNG32:$6"; }
# flat IN OUT: a composition laid over the screen's background colour.
flat() { convert "$1" -background "#$background" -flatten -alpha off "PNG32:$2"; }
# differing A B: how many pixels differ by more than one step per channel.
differing() { compare -metric AE -fuzz 0.5% "$1" "$2" null: 2>&1 || true; }

background=
# Pointer out of the way: nothing hovered.
pointer_to 1450 1050

if [ "$mode" = scale150 ]; then
  start_program gallery150 "$gallery" --window main --seconds 60
  wait_log "button main start" 100 2>/dev/null || wait_for 150 bash -c "grep -q '^shown main' '$program_log'" ||
    fail "the main window was not shown"
  read -r x y w h < <(geometry shown main)
  # Wine places the window in device pixels: 1.5 per logical one.
  dx=$((x * 3 / 2)) dy=$((y * 3 / 2)) dw=$(((w * 3 + 1) / 2)) dh=$(((h * 3 + 1) / 2))
  wait_for 150 x_window $dx $dy $dw $dh || fail "no X window of ${dw}x${dh} at $dx,$dy (logical $w x $h at $x,$y)"
  sleep 1
  screenshot gallery-150
  background=$(pixel 1450 1050)
  crop "$out/gallery-150.png" $dx $dy $dw $dh "$out/main-150-screen.png"
  "$linux_gallery" --window main --scale 2 --png "$out/main-x2-linux.png" >/dev/null
  "$linux_gallery" --window main --png "$out/main-x1-linux.png" >/dev/null
  # Area averages, as the backend resamples; and the blurry alternative.
  convert "$out/main-x2-linux.png" -filter Box -resize "${dw}x${dh}!" "$out/main-x2-shrunk.png"
  flat "$out/main-x2-shrunk.png" "$out/main-150-expected.png"
  convert "$out/main-x1-linux.png" -filter Triangle -resize "${dw}x${dh}!" "$out/main-x1-grown.png"
  flat "$out/main-x1-grown.png" "$out/main-150-blurry.png"
  sharp=$(compare -metric RMSE "$out/main-150-screen.png" "$out/main-150-expected.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
  blurry=$(compare -metric RMSE "$out/main-150-screen.png" "$out/main-150-blurry.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
  echo "150 %: ${dw}x${dh} at $dx,$dy; RMSE against the double scale shrunk $sharp, the single scale grown $blurry"
  python3 -c "import sys; s, b = float(sys.argv[1]), float(sys.argv[2]); sys.exit(0 if s < 0.02 and s * 2 < b else 1)" \
    "$sharp" "$blurry" || fail "150 %: not the double-scale composition shrunk (RMSE $sharp, blown-up single scale $blurry)"
  xdotool key Escape
  echo "gallery display test passed (150 %); screenshots in $out"
  exit 0
fi

start_program gallery "$gallery" --modal --seconds 150
wait_for 150 bash -c "[ \$(tr -d '\r' <'$program_log' | grep -c '^shown') -eq 4 ]" || fail "the four windows were not shown"
for window in main submit success failure; do
  wait_for 150 x_window $(geometry shown $window) || fail "$window: no X window at $(geometry shown $window)"
done
sleep 1
screenshot gallery
background=$(pixel 1450 1050)

# 1. Each window as the Linux gallery composes it, over the same background.
for window in main submit success failure; do
  read -r x y w h < <(geometry shown $window)
  base=$out/$window
  crop "$out/gallery.png" "$x" "$y" "$w" "$h" "$base-screen.png"
  "$linux_gallery" --window $window --png "$base-linux-alpha.png" --text-boxes </dev/null >"$base-text-boxes.txt"
  "$linux_gallery" --window $window --png "$base-skin-alpha.png" --no-text </dev/null >/dev/null
  flat "$base-linux-alpha.png" "$base-linux.png"
  flat "$base-skin-alpha.png" "$base-skin.png"
  python3 "$here/../compare_gallery.py" "$base-linux.png" "$base-screen.png" "$base-skin.png" \
    "$base-text-boxes.txt" 1 "$base-side-by-side.png" >"$base-compare.txt" ||
    { cat "$base-compare.txt" >&2; fail "$window on the screen does not match the Linux gallery's"; }
  echo "$window: $(head -n1 "$base-compare.txt")"
done
