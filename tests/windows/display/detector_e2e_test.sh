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

fail() {
  echo "FAIL ($scenario): $*" >&2
  import -silent -window root "$QUELLOR_DISPLAY_OUTPUT/e2e-$scenario-failure.png" 2>/dev/null || true
  for log in "${program_log:-}" "$QUELLOR_DISPLAY_OUTPUT/detector.err" "$work/server.err"; do
    [ -n "$log" ] && [ -s "$log" ] && { echo "--- $log" >&2; tr -d '\r' <"$log" >&2; }
  done
  exit 1
}
# shellcheck source=../../../tools/windows/wine_display_helpers.sh
# (which brings tests/x11_display.sh: $work, $pids and their clean-up)
source "$QUELLOR_DISPLAY_HELPERS"
source "$(dirname "$0")/../../app/submission_steps.sh"
out_dir=$QUELLOR_DISPLAY_OUTPUT

title='Quellor-电脑配置检测器'
phone=13800138000
email=player_1@qq.com

start_the_server
# The Windows program sees the settings through Wine's environment.
export WINEDEBUG=-all

# Every process of a run carries its mark in the environment, which Wine
# hands on to what the program starts.
run_mark=quellor-e2e-$$-$RANDOM
launch() {
  QUELLOR_E2E_RUN=$run_mark start_program detector "$program"
  app=$program_pid
}
settle=0.5
# Wine ends a program more slowly.
exit_tenths=100
report_name=quellor-report.exe
# quellor-report.exe's output, without Windows' CRs.
run_report() { "$QUELLOR_WINE" "$report_program" "$@" 2>/dev/null | tr -d '\r'; }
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
# The program's windows all carry its title; the main window is the first
# of the main window's size.
visible_of_size() {
  local window
  for window in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
    [ "$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')" = "$1" ] && { echo "$window"; return 0; }
  done
  return 1
}
main_window() { visible_of_size 715x509 | head -n1; }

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

if [ "$scenario" = accepted ]; then close_main_window_sending_nothing; fi
open_submit_dialog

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
confirm_success search_windows --onlyvisible --name "^$title\$"

# What the server holds: one request (two identical ones after the retry)
# whose report is this machine's plus the player's input.
check_server_holds
check_site_stored
echo "$scenario: passed"
