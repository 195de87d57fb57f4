#!/usr/bin/env bash
# Composes one window with the Linux gallery and with the Windows gallery
# (under Wine) and compares the two pictures (compare_gallery.py): the skin
# equal pixel for pixel, the text within its tolerance. The pictures stay in
# OUT_DIR: gallery-WINDOW-xSCALE-linux.png, -windows.png, -skin.png (Linux,
# without the texts) and -side-by-side.png.
#   gallery_matches_linux_test.sh LINUX_GALLERY OUT_DIR WINDOW SCALE -- WINDOWS_COMMAND...
# WINDOWS_COMMAND is the emulator followed by the Windows gallery.
set -euo pipefail
linux_gallery=$1
out=$2
window=$3
scale=$4
shift 4
[ "$1" = -- ] && shift

mkdir -p "$out"
base=$out/gallery-$window-x$scale
boxes=$base-text-boxes.txt
"$linux_gallery" --window "$window" --scale "$scale" --png "$base-linux.png" --text-boxes </dev/null >"$boxes"
"$linux_gallery" --window "$window" --scale "$scale" --png "$base-skin.png" --no-text </dev/null >/dev/null
# Wine's text output ends lines with a carriage return.
"$@" --window "$window" --scale "$scale" --png "$base-windows.png" --text-boxes </dev/null | tr -d '\r' >>"$boxes"
exec python3 "$(dirname "$0")/compare_gallery.py" "$base-linux.png" "$base-windows.png" "$base-skin.png" "$boxes" "$scale" \
  "$base-side-by-side.png"
