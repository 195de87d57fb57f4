# Sourced by the end-to-end tests of the program on Linux and on Windows
# (tests/app/end_to_end_test.sh, tests/windows/display/detector_e2e_test.sh):
# the steps of a submission that read the same on both, from the first
# window to what the reference server must hold at the end. The sourcing
# script gives $scenario, $source_dir, $work (where the steps keep
# requests, report.txt, report.json and report-url), $out_dir, $title,
# $phone, $email, $app, and $settle, the seconds it gives the screen to
# settle before a screen shot; the steps fail and nothing_left; launch
# (starts the program, its process id in $app), main_window (prints the
# main window), visible_of_size SIZE (prints the program's shown windows of
# that size) and run_report ARGUMENT... (runs its quellor-report, named
# $report_name); and tests/x11_display.sh's wait_for, search_windows,
# click_at and expect_exit. Both programs' screen shots are
# $out_dir/e2e-$scenario-STEP.png.

# Client pixels of the controls (the templates' dialog units by the
# framework's rule: x * 6 / 4, y * 13 / 8; buttons take their image's size).
# At 96 DPI the Windows windows have the Linux ones' sizes.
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

# The program's windows all carry its title; besides the main window, the
# submit dialog and the result dialogs tell apart by their size.
submit_window() { visible_of_size 715x509 | grep -vx "${main:-none}" | head -n1; }
result_window() { visible_of_size 353x185 | head -n1; }
main_window_gone() { ! search_windows --onlyvisible --name "^$title\$" | grep -qx "$main"; }
origin() { xdotool getwindowgeometry "$1" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}'; }
# click WINDOW X Y: a left click at client pixel (X, Y) of the window.
click() {
  local x y
  read -r x y < <(origin "$1")
  click_at $((x + $2)) $((y + $3))
}
# shoot STEP [WINDOW]: the whole display, and the window alone over what
# lies behind it. With the variable QUELLOR_E2E_SCREENSHOTS set to a folder,
# the window pictures are copied there too, under their step names.
shoot() {
  echo "$scenario: $1"
  sleep "$settle"
  import -silent -window root "$out_dir/e2e-$scenario-$1.png"
  [ $# -ge 2 ] || return 0
  local x y size
  read -r x y < <(origin "$2")
  size=$(xdotool getwindowgeometry "$2" | awk '/Geometry/ {print $2}')
  convert "$out_dir/e2e-$scenario-$1.png" -crop "${size}+$x+$y" +repage "$out_dir/e2e-$scenario-$1-window.png"
  if [ -n "${QUELLOR_E2E_SCREENSHOTS:-}" ]; then
    cp "$out_dir/e2e-$scenario-$1-window.png" "$QUELLOR_E2E_SCREENSHOTS/$1.png"
  fi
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
# requests: how many submission requests the server has seen.
requests() {
  local count
  count=$(grep -c '^/pztest/?' "$work/requests" 2>/dev/null) || true
  echo "${count:-0}"
}
has_requests() { [ "$(requests)" -ge "$1" ]; }

# start_the_server: the reference server (or quellor-site, as
# QUELLOR_E2E_SITE says: tests/site/e2e_site.sh) with a secret made for this
# run, and the settings that name both for the program. It records every
# submission request it sees and keeps its answer until the test has seen
# the busy screen; in the withheld scenario it never sends the browser on.
start_the_server() {
  secret=$(python3 -c 'import secrets, string
print("".join(secrets.choice(string.ascii_letters + string.digits) for _ in range(32)))')
  server_options=(--port 0 --lifetime 600 --record "$work/requests" --hold-until "$work/release")
  if [ "$scenario" = withheld ]; then server_options+=(--withhold-success 1); fi
  source "$source_dir/tests/site/e2e_site.sh"
  start_submission_server
  export QUELLOR_SITE_ROOT=$root QUELLOR_SIGNING_SECRET=$secret
}

# close_main_window_sending_nothing: the program started and closed by the
# main window's close button ends with 0, leaves nothing and sends nothing.
close_main_window_sending_nothing() {
  launch
  wait_for 300 main_window || fail "the main window did not appear"
  main=$(main_window)
  shoot main-window "$main"
  click "$main" "${main_close[@]}"
  expect_exit 0 "the main window's close button"
  nothing_left "the main window's close button"
  [ "$(requests)" = 0 ] || fail "closing the main window sent something"
  main=
}

# open_submit_dialog: the program started, its start button pressed, the
# submit dialog shown and the main window gone once the dialog's first
# frame is on the screen; the dialog's four lines are this machine's:
# drawn where quellor-report finds a value, and left empty where it finds
# none (its first four lines, "（未检测到）" for none). Sets $main and
# $submit.
open_submit_dialog() {
  launch
  wait_for 300 main_window || fail "the main window did not appear"
  main=$(main_window)
  sleep "$settle"
  click "$main" "${main_start[@]}"
  # The report and the request quellor-report makes of this machine, taken
  # now, close to the program's own detection: a virtual machine's disk
  # serial can change when the machine is suspended and resumed.
  run_report >"$work/report.txt" || fail "$report_name failed"
  run_report --json >"$work/report.json" || fail "$report_name --json failed"
  run_report --phone "$phone" --email "$email" >"$work/report-url" || fail "$report_name could not build the request"
  wait_for 300 submit_window || fail "the submit dialog did not appear"
  wait_for 30 main_window_gone || fail "the main window is still shown"
  submit=$(submit_window)
  shoot submit-dialog "$submit"
  local line drawn
  for line in 0 1 2 3; do
    # shellcheck disable=SC2086 # the rectangle's four numbers
    drawn=$(dark_pixels submit-dialog "$submit" ${summary_lines[$line]})
    if sed -n "$((line + 1))p" "$work/report.txt" | grep -q '（未检测到）'; then
      [ "$drawn" -eq 0 ] || fail "summary line $((line + 1)) is drawn, but this machine has none"
    else
      [ "$drawn" -gt 20 ] || fail "summary line $((line + 1)) is empty: $(sed -n "$((line + 1))p" "$work/report.txt")"
    fi
  done
}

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

# prints_nothing COMMAND...: whether the command (a function too) prints
# nothing.
prints_nothing() { [ -z "$("$@" 2>/dev/null)" ]; }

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
  wait_for 30 prints_nothing "$@" || fail "a window of the program is still shown"
}

# check_server_holds: one request (two identical ones after the retry) whose
# report is this machine's, as $report_name printed it, plus the player's
# input.
check_server_holds() {
  local expected_requests=1
  [ "$scenario" = withheld ] && expected_requests=2
  [ "$(requests)" = "$expected_requests" ] || fail "the server saw $(requests) requests, expected $expected_requests"
  [ "$(grep '^/pztest/?' "$work/requests" | sort -u | wc -l)" = 1 ] || fail "the retry is not the identical request"
  python3 - "$work/requests" "$work/report.json" "$work/report-url" "$phone" "$email" "$report_name" <<'PYTHON' ||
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
