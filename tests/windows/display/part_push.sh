# Sourced by display_test.sh and display_dpi_test.sh, after the display
# helpers.
# A part pushed alone (the probe's "p": white across the colour edge) shows
# on the screen as the whole window pushed with that part does ("f"): the
# same pixels along a row through it, its resampled edges included.
# part_push_matches Y WHITE_X X...: the row, a column inside the part and
# the columns to compare (screen pixels).
part_push_matches() {
  local y=$1 white=$2 x before=()
  shift 2
  xdotool type "p"
  wait_log "part pushed"
  expect_pixel "the part" "$white" "$y" FFFFFF
  sleep 0.3
  for x in "$@"; do before+=("$(pixel "$x" "$y")"); done
  xdotool type "f"
  wait_log "whole pushed"
  sleep 0.3
  local i=0
  for x in "$@"; do
    [ "$(pixel "$x" "$y")" = "${before[$i]}" ] || fail "at $x,$y the part showed ${before[$i]}, the whole $(pixel "$x" "$y")"
    i=$((i + 1))
  done
}
