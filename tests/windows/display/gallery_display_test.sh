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
# The gallery's geometry lines are split into words on purpose.
# shellcheck disable=SC2046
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

# Pointer out of the way: nothing hovered.
pointer_to 1450 1050
# Once it shows a window the compositor paints the root grey over Xvfb's
# white one; under load it may start late, and without it every translucent
# pixel shows black.
background=
await_compositor() {
  wait_for 100 bash -c '[ "$(import -silent -window root -crop 1x1+1450+1050 -depth 8 txt:- | tail -n1 | grep -c "#FFFFFF")" = 0 ]' ||
    fail "the compositor does not paint the screen"
  background=$(pixel 1450 1050)
}

if [ "$mode" = scale150 ]; then
  start_program gallery150 "$gallery" --window main --seconds 60
  wait_for 150 bash -c "grep -q '^shown main' '$program_log'" || fail "the main window was not shown"
  read -r x y w h < <(geometry shown main)
  # The window in device pixels: 1.5 per logical one, each edge within a
  # pixel (rounding).
  near() { [ $(($1 > $2 ? $1 - $2 : $2 - $1)) -le 1 ]; }
  found=
  for ((try = 0; try < 150; try++)); do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      read -r dx dy dw dh < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x = $NF}
        /Absolute upper-left Y/ {y = $NF} /Width/ {w = $NF} /Height/ {h = $NF} END {print x, y, w, h}')
      near "$dw" $((w * 3 / 2)) && near "$dh" $((h * 3 / 2)) && { found=$id; break; }
    done
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || fail "no X window of 1.5 times ${w}x${h}"
  if ! near "$dx" $((x * 3 / 2)) || ! near "$dy" $((y * 3 / 2)); then
    fail "the ${dw}x${dh} window is at $dx,$dy, not 1.5 times $x,$y"
  fi
  await_compositor
  "$linux_gallery" --window main --scale 2 --png "$out/main-x2-linux.png" >/dev/null
  "$linux_gallery" --window main --png "$out/main-x1-linux.png" >/dev/null
  # The double-scale composition shrunk (ImageMagick's triangle filter
  # weighs each source pixel by its overlap nearly as the backend's area
  # resample does), and the blurry alternative: the single scale grown.
  convert "$out/main-x2-linux.png" -filter Triangle -resize "${dw}x${dh}!" "$out/main-x2-shrunk.png"
  flat "$out/main-x2-shrunk.png" "$out/main-150-expected.png"
  convert "$out/main-x1-linux.png" -filter Triangle -resize "${dw}x${dh}!" "$out/main-x1-grown.png"
  flat "$out/main-x1-grown.png" "$out/main-150-blurry.png"
  # Near the double scale shrunk, and twice as near as to the blurry one.
  sharp_enough() {
    python3 -c "import sys; s, b = map(float, sys.argv[1:]); sys.exit(0 if s < 0.01 and 2 * s < b else 1)" "$sharp" "$blurry"
  }
  rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true; }
  # The compositor may take a few frames to show the window.
  for ((try = 0; try < 30; try++)); do
    screenshot gallery-150
    crop "$out/gallery-150.png" "$dx" "$dy" "$dw" "$dh" "$out/main-150-screen.png"
    sharp=$(rmse "$out/main-150-screen.png" "$out/main-150-expected.png")
    blurry=$(rmse "$out/main-150-screen.png" "$out/main-150-blurry.png")
    sharp_enough && break
    sleep 0.1
  done
  echo "150 %: ${dw}x${dh} at $dx,$dy; RMSE against the double scale shrunk $sharp, the single scale grown $blurry"
  sharp_enough || fail "150 %: not the double-scale composition shrunk (RMSE $sharp, blown-up single scale $blurry)"
  xdotool key Escape
  echo "gallery display test passed (150 %); screenshots in $out"
  exit 0
fi

start_program gallery "$gallery" --modal --seconds 150
wait_for 150 bash -c "[ \$(tr -d '\r' <'$program_log' | grep -c '^shown') -eq 4 ]" || fail "the four windows were not shown"
for window in main submit success failure; do
  wait_for 150 x_window $(geometry shown $window) || fail "$window: no X window at $(geometry shown $window)"
done
await_compositor
sleep 1
screenshot gallery

# 1. Each window as the Linux gallery composes it, over the same background.
for window in main submit success failure; do
  read -r x y w h < <(geometry shown $window)
  base=$out/$window
  crop "$out/gallery.png" "$x" "$y" "$w" "$h" "$base-screen.png"
  "$linux_gallery" --window $window --png "$base-linux-alpha.png" --text-boxes </dev/null >"$base-text-boxes.txt"
  "$linux_gallery" --window $window --png "$base-skin-alpha.png" --no-text </dev/null >/dev/null
  flat "$base-linux-alpha.png" "$base-linux.png"
  flat "$base-skin-alpha.png" "$base-skin.png"
  # The focused field's caret blinks, and the composition has it shown: the
  # screen is looked at again until it shows it too.
  matched=false
  for ((try = 0; try < 8; try++)); do
    if python3 "$here/../compare_gallery.py" --tolerance 1 "$base-linux.png" "$base-screen.png" "$base-skin.png" \
      "$base-text-boxes.txt" 1 "$base-side-by-side.png" >"$base-compare.txt"; then
      matched=true
      break
    fi
    sleep 0.1
    screenshot gallery
    crop "$out/gallery.png" "$x" "$y" "$w" "$h" "$base-screen.png"
  done
  $matched || { cat "$base-compare.txt" >&2; fail "$window on the screen does not match the Linux gallery's"; }
  echo "$window: $(head -n1 "$base-compare.txt")"
done

# button_looks STATE NAME: the main window's start button on the screen
# shows the Linux gallery's composition of that look.
button_looks() {
  local state=$1 name=$2 x y w h bx by bw bh seen
  read -r x y w h < <(geometry shown main)
  read -r bx by bw bh < <(geometry button main start)
  "$linux_gallery" --window main --state "start=$state" --png "$out/start-$state-alpha.png" </dev/null >/dev/null
  flat "$out/start-$state-alpha.png" "$out/start-$state-window.png"
  crop "$out/start-$state-window.png" $((bx - x)) $((by - y)) "$bw" "$bh" "$out/start-$state-expected.png"
  for ((try = 0; try < 30; try++)); do
    screenshot "$name"
    crop "$out/$name.png" "$bx" "$by" "$bw" "$bh" "$out/start-$state-screen.png"
    seen=$(differing "$out/start-$state-expected.png" "$out/start-$state-screen.png")
    [ "$seen" = 0 ] && return 0
    sleep 0.1
  done
  fail "the start button does not look $state: $seen pixels differ"
}

# 2. Hover, press and click of a kit button.
read -r sx sy < <(centre button main start)
button_looks normal start-normal
pointer_to "$sx" "$sy"
button_looks hover start-hover
[ "$(differing "$out/start-normal-expected.png" "$out/start-hover-expected.png")" -gt 100 ] ||
  fail "the hover look hardly differs from the normal one"
xdotool mousedown 1
button_looks pressed start-pressed
# Released away from the button: no command.
release_at 1450 1050
button_looks normal start-released
sleep 0.3
log_has "command main start" && fail "a release away from the button gave its command"
click_at "$sx" "$sy"
wait_log "command main start"
pointer_to 1450 1050

# 3. Typing into the e-mail field, and a paste into the phone field from
# another program's clipboard (its surrounding space and line break go).
read -r ex ey < <(centre edit submit email)
click_at "$ex" "$ey"
xdotool key End
xdotool key --repeat 30 --delay 20 BackSpace
xdotool type --delay 60 "me@quellor.cn"
printf ' 13900001111\n' >"$out/clipboard.txt"
xclip -selection clipboard -i -quiet "$out/clipboard.txt" 2>/dev/null &
clipboard_pid=$!
wait_for 50 bash -c "xclip -selection clipboard -o | grep -q 13900001111" || fail "xclip holds no clipboard"
read -r px py < <(centre edit submit phone)
click_at "$px" "$py"
xdotool key End
xdotool key --repeat 20 --delay 20 BackSpace
xdotool key ctrl+v
sleep 0.5
kill "$clipboard_pid" 2>/dev/null || true
screenshot typed

# 4. A nested modal dialog: its owner takes no clicks while it runs, and
# works again once it has gone.
click_at $(centre button submit submit)
wait_log "command submit submit"
wait_log "modal open"
wait_for 100 bash -c "tr -d '\r' <'$program_log' | grep -q '^button modal again'" || fail "the modal dialog did not show"
wait_for 150 x_window $(geometry shown modal) || fail "modal: no X window at $(geometry shown modal)"
sleep 0.5
screenshot modal
click_at $(centre button submit close)
sleep 1
log_has "command submit close" && fail "the disabled owner took a click"
click_at $(centre button modal again)
wait_log "modal ended 1"
for ((try = 0; try < 30; try++)); do
  x_window $(geometry shown modal) >/dev/null || break
  sleep 0.1
done
x_window $(geometry shown modal) >/dev/null && fail "the modal dialog still shows"
click_at $(centre button submit close)
wait_log "command submit close"

# 5. A drag by the main window's body moves it.
read -r x y w h < <(geometry shown main)
press_at $((x + 60)) $((y + h - 60))
for step in 1 2 3 4 5; do
  xdotool mousemove --sync $((x + 60 + step * 8)) $((y + h - 60 + step * 6))
  sleep 0.1
done
xdotool mouseup 1
wait_for 30 x_window $((x + 40)) $((y + 30)) "$w" "$h" || fail "the drag did not move the main window by 40,30"
sleep 0.3
screenshot dragged
log_has "command main close" && fail "the drag clicked a button"

# The fields' text, printed as the gallery ends.
xdotool key Escape
wait_log "field email me@quellor.cn"
wait_log "field phone 13900001111"
echo "gallery display test passed; screenshots in $out"
