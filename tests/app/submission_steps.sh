# Sourced by the end-to-end tests of the program on Linux and on Windows
# (tests/app/end_to_end_test.sh, tests/windows/display/detector_e2e_test.sh):
# the steps of a submission that read the same on both, from the phone
# number's prompt to what the reference server must hold at the end. The
# sourcing script gives $scenario, $submit (the submit dialog's window),
# $work (with requests, report.json and report-url), $phone, $email, $app,
# the steps fail, wait_for, result_window, origin, shoot, click,
# red_pixels, requests, has_requests, expect_exit and nothing_left, and the
# arrays email_field, phone_field, fields_box, submit_button, phone_prompt,
# email_prompt, again_button and ok_button (points and boxes of the
# windows). Both programs' screen shots are $out_dir/e2e-$scenario-STEP.png.

# right_click WINDOW X Y: a right click at client pixel (X, Y) of the window.
right_click() {
  local x y
  read -r x y < <(origin "$1")
  xdotool mousemove --sync $((x + $2)) $((y + $3))
  sleep 0.1
  xdotool click 3
}

# changed_pixels STEP_A STEP_B WINDOW X Y W H: how many pixels of the
# window's rectangle differ between the two steps' screen shots.
changed_pixels() {
  local x y crop
  read -r x y < <(origin "$3")
  crop="$6x$7+$((x + $4))+$((y + $5))"
  compare -metric AE "$out_dir/e2e-$scenario-$1.png[$crop]" "$out_dir/e2e-$scenario-$2.png[$crop]" null: 2>&1 |
    cut -d' ' -f1
}

# complete_address_by_menu_and_words TAIL: the caret is at the end of what
# was typed of the address; its TAIL (which holds "qq.com") follows without
# "qq.", pasted through the field's context menu (the right button, then
# the access key P of its item 粘贴); then Ctrl+Left goes back over "com"
# and "qq." typed there completes the address, which the server checks.
complete_address_by_menu_and_words() {
  printf '%s' "${1/qq./}" >"$work/clipboard"
  xclip -quiet -selection clipboard "$work/clipboard" >/dev/null 2>&1 </dev/null &
  pids+=($!)
  sleep 0.5
  right_click "$submit" "${email_field[@]}"
  sleep 0.8
  shoot context-menu
  xdotool key p
  sleep 0.3
  xdotool key ctrl+Left
  xdotool type --delay 40 qq.
}

# submit_after_a_refused_phone TYPING_DELAY_MS WAIT_TENTHS: a phone number
# one digit short gets its prompt and sends nothing; its last digit at the
# end (the click put the caret where it landed), then Enter in the field
# submits, as the submit button would, and the request goes out. Sets
# $started, the time of that Enter in seconds.
submit_after_a_refused_phone() {
  click "$submit" "${phone_field[@]}"
  xdotool type --delay "$1" "${phone%?}"
  click "$submit" "${submit_button[@]}"
  shoot phone-prompt "$submit"
  [ "$(red_pixels phone-prompt "$submit" "${phone_prompt[@]}")" -gt 20 ] ||
    fail "no phone prompt after a short phone number"
  [ "$(red_pixels phone-prompt "$submit" "${email_prompt[@]}")" -eq 0 ] ||
    fail "the e-mail prompt is shown for a good address"
  [ "$(requests)" = 0 ] || fail "a refused phone number was sent"

  click "$submit" "${phone_field[@]}"
  xdotool key End
  xdotool type --delay "$1" "${phone: -1}"
  xdotool key Return
  started=$(date +%s)
  wait_for "$2" has_requests 1 || fail "the server saw no request"
  shoot submitting "$submit"
  [ -z "$(result_window)" ] || fail "the submitting screen shows a result dialog"

  # The request is out: the fields keep showing what it holds, so that a
  # retry sends what the player sees; a correction of the address is
  # refused, and neither field changes on the screen.
  click "$submit" "${email_field[@]}"
  xdotool key End BackSpace BackSpace BackSpace
  xdotool type --delay "$1" net
  shoot correction-refused "$submit"
  [ "$(changed_pixels submitting correction-refused "$submit" "${fields_box[@]}")" = 0 ] ||
    fail "a field changed while the request was out"
  touch "$work/release"
  [ "$(red_pixels submitting "$submit" "${phone_prompt[@]}")" -eq 0 ] ||
    fail "the phone prompt stays after a good phone number"
}

# await_failure_then_retry: with the success page withheld, the failure
# dialog comes after 80 seconds (from $started) and not before; its retry
# sends again.
await_failure_then_retry() {
  sleep 75
  [ -z "$(result_window)" ] || fail "a result dialog before 80 seconds"
  wait_for 150 result_window || fail "no failure dialog after 80 seconds"
  local waited=$(($(date +%s) - started))
  [ "$waited" -ge 79 ] || fail "the failure dialog came after $waited seconds"
  local failure
  failure=$(result_window)
  shoot failure-dialog "$failure"
  [ "$(requests)" = 1 ] || fail "$(requests) requests before the retry"
  click "$failure" "${again_button[@]}"
  wait_for 100 has_requests 2 || fail "the retry sent nothing"
}

# confirm_success SHOWN_COMMAND...: the success dialog comes, its button ends
# the program with 0, and afterwards the command (which prints the
# program's shown windows) prints nothing.
confirm_success() {
  wait_for 150 result_window || fail "no success dialog"
  local success
  success=$(result_window)
  shoot success-dialog "$success"
  kill -0 "$app" || fail "the program ended before its success dialog was confirmed"
  click "$success" "${ok_button[@]}"
  expect_exit 0 "the success dialog confirmed"
  nothing_left "the success dialog confirmed"
  wait_for 30 bash -c '[ -z "$("$@")" ]' _ "$@" || fail "a window of the program is still shown"
}

# check_server_holds REPORT_PROGRAM: one request (two identical ones after
# the retry) whose report is this machine's, as REPORT_PROGRAM printed it,
# plus the player's input.
check_server_holds() {
  local expected_requests=1
  [ "$scenario" = withheld ] && expected_requests=2
  [ "$(requests)" = "$expected_requests" ] || fail "the server saw $(requests) requests, expected $expected_requests"
  [ "$(grep '^/pztest/?' "$work/requests" | sort -u | wc -l)" = 1 ] || fail "the retry is not the identical request"
  python3 - "$work/requests" "$work/report.json" "$work/report-url" "$phone" "$email" "$1" <<'PYTHON' ||
import json, sys, urllib.parse
requests, report_json, report_url, phone, email, report_program = sys.argv[1:]
def query_of(target):
    pairs = urllib.parse.parse_qs(urllib.parse.urlsplit(target).query, keep_blank_values=True, encoding="latin-1")
    return {key: values[0] for key, values in pairs.items()}
sent = query_of(open(requests, encoding="latin-1").readline().strip())
report_text = json.loads(sent["data"])["data"]
expected = json.load(open(report_json))
expected["PlayerInfo"] = {"Email": email, "PhoneNumber": phone}
problems = []
if json.loads(report_text) != expected:
    problems.append("the report sent is not %s --json plus PlayerInfo:\n%s\n%s" % (report_program, report_text, expected))
own = query_of(open(report_url).read().strip())
if sent["data"] != own["data"] or sent["PhoneNumber"] != phone or sent["Email"] != email:
    problems.append("the request differs from %s's for the same input" % report_program)
if problems:
    sys.exit("\n".join(problems))
PYTHON
    fail "the request does not carry this machine's report"
}
