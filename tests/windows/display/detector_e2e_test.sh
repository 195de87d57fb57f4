#!/usr/bin/env bash
# quellor-detector.exe from its first window to the end of the process under
# Wine, on the virtual X display of tools/windows/wine_display.sh, driven by
# synthetic X input against the reference submission server on loopback (a
# secret made for the run); the Windows twin of tests/app/end_to_end_test.sh.
# Scenarios:
#   accepted  the main window closed by its close button (status 0, nothing
#             sent); then again: start, Wine's machine in the submit
#             dialog's four lines, an e-mail address typed, its end pasted
#             from the X clipboard through the field's context menu (the
#             system's TrackPopupMenu) and completed after Ctrl+Left, a
#             phone number one digit short refused with its prompt, the
#             digit added, Enter to submit, a correction of the address
#             while the request is out refused (the fields do not change),
#             the success
#             dialog (the request made by the WinHTTP engine), status 0; the
#             server holds exactly one request, whose report is
#             `quellor-report.exe --json` plus "PlayerInfo"
#   withheld  a server that answers the first request without sending the
#             browser on: 80 real seconds, the failure dialog, submit again
#             (the server sees the identical request), the success dialog
#   bad_setting  a signing secret one character short: a message box
#             (MessageBoxW) with the window title, its OK (Enter) ends the
#             program with status 2, standard error names the setting and
#             not its value, nothing sent
# After each end of the program, nothing it started outlives it and no file
# of Wine's drive C has been written.
# Screens of each step: $QUELLOR_DISPLAY_OUTPUT/e2e-SCENARIO-STEP.png, and
# the window alone as e2e-SCENARIO-STEP-window.png.
# Usage (run by wine_display.sh):
#   detector_e2e_test.sh PROGRAM.exe REPORT.exe SOURCE_DIR accepted|withheld|bad_setting
set -euo pipefail
program=$1
report_program=$2
source_dir=$3
scenario=$4

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($scenario): $*" >&2
  import -silent -window root "$QUELLOR_DISPLAY_OUTPUT/e2e-$scenario-failure.png" 2>/dev/null || true
  for log in "${program_log:-}" "$QUELLOR_DISPLAY_OUTPUT/detector.err" "$work/server.err"; do
    [ -n "$log" ] && [ -s "$log" ] && { echo "--- $log" >&2; tr -d '\r' <"$log" >&2; }
  done
  exit 1
}
# shellcheck source=../../../tools/windows/wine_display_helpers.sh
source "$QUELLOR_DISPLAY_HELPERS"
source "$(dirname "$0")/../../app/submission_steps.sh"
out_dir=$QUELLOR_DISPLAY_OUTPUT

title='Quellor-电脑配置检测器'
phone=13800138000
email=player_1@qq.com

# The reference server with a secret made for this run; it records every
# submission request it sees, and keeps its answer until the test has seen
# the busy screen.
secret=$(python3 -c 'import secrets, string
print("".join(secrets.choice(string.ascii_letters + string.digits) for _ in range(32)))')
server_options=(--port 0 --lifetime 600 --record "$work/requests" --hold-until "$work/release")
[ "$scenario" = withheld ] && server_options+=(--withhold-success 1)
# Or quellor-site, as QUELLOR_E2E_SITE says.
source "$source_dir/tests/site/e2e_site.sh"
start_submission_server
export QUELLOR_SITE_ROOT=$root QUELLOR_SIGNING_SECRET=$secret
# The Windows program sees the settings through Wine's environment.
export WINEDEBUG=-all

# Every process of a run carries its mark in the environment, which Wine
# hands on to what the program starts.
run_mark=quellor-e2e-$$-$RANDOM
launch() {
  QUELLOR_E2E_RUN=$run_mark start_program detector "$program"
  app=$program_pid
}
# nothing_left WHAT: soon after the program ended, none of its processes
# is left (Wine's desktop process, explorer.exe, which the program's first
# window started, ends when the last window of the prefix has gone), and no
# file of Wine's drive C has been written since the test began.
touch "$work/began"
sleep 1
nothing_left() {
  local written
  written=$(find "$WINEPREFIX/drive_c" -newer "$work/began" -type f 2>/dev/null | head -n 20)
  [ -z "$written" ] || fail "$1: files written: $written"
  wait_for 30 bash -c "! grep -qzx 'QUELLOR_E2E_RUN=$run_mark' /proc/[0-9]*/environ 2>/dev/null" ||
    fail "$1: processes outlived the program: $(grep -lzx "QUELLOR_E2E_RUN=$run_mark" /proc/[0-9]*/environ 2>/dev/null |
      cut -d/ -f3 | xargs -r ps -o pid=,args= -p)"
}
# expect_exit CODE WHAT: the program ends within ten seconds with CODE.
expect_exit() {
  wait_for 100 bash -c "! kill -0 $app" || fail "$2: the program did not end"
  local status=0
  wait "$app" || status=$?
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, expected $1"
}

# The program's windows all carry its title; the main window, the submit
# dialog and the result dialogs tell apart by their size.
visible_of_size() {
  local window
  for window in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
    [ "$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')" = "$1" ] && { echo "$window"; return 0; }
  done
  return 1
}
main_window() { visible_of_size 715x509 | head -n1; }
submit_window() { visible_of_size 715x509 | grep -vx "${main:-none}" | head -n1; }
result_window() { visible_of_size 353x185 | head -n1; }
origin() { xdotool getwindowgeometry "$1" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}'; }
# click WINDOW X Y: a left click at client pixel (X, Y) of the window.
click() {
  local x y
  read -r x y < <(origin "$1")
  click_at $((x + $2)) $((y + $3))
}
# shoot STEP [WINDOW]: the whole display, and the window alone.
shoot() {
  echo "$scenario: $1"
  sleep 0.5
  import -silent -window root "$out_dir/e2e-$scenario-$1.png"
  [ $# -ge 2 ] || return 0
  local x y size
  read -r x y < <(origin "$2")
  size=$(xdotool getwindowgeometry "$2" | awk '/Geometry/ {print $2}')
  convert "$out_dir/e2e-$scenario-$1.png" -crop "${size}+$x+$y" +repage "$out_dir/e2e-$scenario-$1-window.png"
}
# count_pixels FX STEP WINDOW X Y W H: how many pixels of the window's
# rectangle in the step's screen shot pass FX.
count_pixels() {
  local x y
  read -r x y < <(origin "$3")
  convert "$out_dir/e2e-$scenario-$2.png" -crop "$6x$7+$((x + $4))+$((y + $5))" +repage -fx "$1 ? 1 : 0" \
    -format '%[fx:round(mean * w * h)]' info:
}
red_pixels() { count_pixels 'r > 0.6 && g < 0.3 && b < 0.3' "$@"; }
dark_pixels() { count_pixels 'r < 0.3 && g < 0.3 && b < 0.3' "$@"; }
requests() {
  local count
  count=$(grep -c '^/pztest/?' "$work/requests" 2>/dev/null) || true
  echo "${count:-0}"
}
has_requests() { [ "$(requests)" -ge "$1" ]; }
# report ARGUMENT...: quellor-report.exe's output, without Windows' CRs.
report() { "$QUELLOR_WINE" "$report_program" "$@" 2>/dev/null | tr -d '\r'; }

# Client pixels of the controls, as tests/app/end_to_end_test.sh has them:
# at 96 DPI the Windows windows have the Linux ones' sizes.
main_close=(658 44)
main_start=(552 332)
submit_button=(369 433)
email_field=(375 319)
phone_field=(376 359)
fields_box=(286 308 178 61)
phone_prompt=(473 349 180 13)
email_prompt=(473 310 180 13)
summary_lines=("288 169 300 13" "288 200 300 13" "288 234 300 13" "288 265 300 13")
ok_button=(179 146)
again_button=(113 147)

if [ "$scenario" = bad_setting ]; then
  QUELLOR_SIGNING_SECRET=${secret:1} launch
  wait_for 300 window_of "$title" || fail "no message box"
  box=$(window_of "$title")
  [ "$(xdotool getwindowgeometry "$box" | awk '/Geometry/ {print $2}')" != 715x509 ] ||
    fail "the main window opened despite the bad setting"
  shoot message-box "$box"
  xdotool windowfocus --sync "$box" key Return
  expect_exit 2 "OK on the message box"
  nothing_left "OK on the message box"
  errors=$(tr -d '\r' <"$QUELLOR_DISPLAY_OUTPUT/detector.err")
  [ "$(grep -c . <<<"$errors")" = 1 ] && grep -q '^quellor-detector: .*QUELLOR_SIGNING_SECRET' <<<"$errors" ||
    fail "standard error is not one line naming the setting: $errors"
  if grep -qF "${secret:1}" "$QUELLOR_DISPLAY_OUTPUT/detector.err" "$QUELLOR_DISPLAY_OUTPUT/detector.log"; then
    fail "the secret was printed"
  fi
  [ "$(requests)" = 0 ] || fail "a request was sent despite the bad setting"
  echo "$scenario: passed"
  exit 0
fi

if [ "$scenario" = accepted ]; then
  launch
  wait_for 300 main_window || fail "the main window did not appear"
  main=$(main_window)
  shoot main-window "$main"
  click "$main" "${main_close[@]}"
  expect_exit 0 "the main window's close button"
  nothing_left "the main window's close button"
  [ "$(requests)" = 0 ] || fail "closing the main window sent something"
  main=
fi

launch
wait_for 300 main_window || fail "the main window did not appear"
main=$(main_window)
sleep 0.5
click "$main" "${main_start[@]}"
# This machine's report and quellor-report's request for the same input,
# taken now, beside the program's own detection.
report >"$work/report.txt" || fail "quellor-report.exe failed"
report --json >"$work/report.json" || fail "quellor-report.exe --json failed"
report --phone "$phone" --email "$email" >"$work/report-url" || fail "quellor-report.exe could not build the request"
wait_for 300 submit_window || fail "the submit dialog did not appear"
# The main window goes once the submit dialog's first frame is on the screen.
wait_for 30 bash -c "! xdotool search --onlyvisible --name '^$title\$' | grep -qx $main" ||
  fail "the main window is still shown"
submit=$(submit_window)
shoot submit-dialog "$submit"

# Wine's machine in four lines: drawn where quellor-report.exe finds a
# value, empty where it finds none.
for line in 0 1 2 3; do
  # shellcheck disable=SC2086 # the rectangle's four numbers
  drawn=$(dark_pixels submit-dialog "$submit" ${summary_lines[$line]})
  if sed -n "$((line + 1))p" "$work/report.txt" | grep -q '（未检测到）'; then
    [ "$drawn" -eq 0 ] || fail "summary line $((line + 1)) is drawn, but this machine has none"
  else
    [ "$drawn" -gt 20 ] || fail "summary line $((line + 1)) is empty: $(sed -n "$((line + 1))p" "$work/report.txt")"
  fi
done

# The e-mail address: its first part typed, the rest pasted from the X
# clipboard, which Wine hands to the Windows clipboard, through the field's
# context menu, and completed by words.
click "$submit" "${email_field[@]}"
xdotool type --delay 40 "${email%%@*}"
complete_address_by_menu_and_words "@${email#*@}"
# A phone number one digit short first, then the whole one by Enter.
submit_after_a_refused_phone 40 150

if [ "$scenario" = withheld ]; then
  # No success page: the failure dialog after 80 seconds, not before.
  await_failure_then_retry
fi
confirm_success xdotool search --onlyvisible --name "^$title\$"

# What the server holds: one request (two identical ones after the retry)
# whose report is this machine's plus the player's input.
check_server_holds quellor-report.exe
check_site_stored
echo "$scenario: passed"
