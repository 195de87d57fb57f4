#!/usr/bin/env bash
# quellor-detector from its first window to the end of the process, on a
# virtual X display with a compositor, driven by synthetic X input against
# the reference submission server on loopback (a secret made for the run).
# Scenarios:
#   accepted  the main window closed by its close button (status 0, nothing
#             sent); then again: start, this machine's four lines in the
#             submit dialog, an e-mail address typed (a character of it
#             composed in the input method), pasted from the clipboard
#             through the field's context menu and completed after a move
#             back by a word (Ctrl+Left), a
#             phone number one digit short refused with its prompt, the digit
#             added at the end, Enter in the field to submit, a correction
#             of the address while the request is out refused (the fields
#             do not change), the success dialog, status 0; the server
#             holds exactly one
#             request, whose report is `quellor-report --json` plus
#             "PlayerInfo" and whose data equals quellor-report's own
#             request for the same input
#   withheld  a server that answers the first request without sending the
#             browser on: 80 real seconds, the failure dialog, submit again
#             (the server sees the identical request), the success dialog
#   killed    the program killed (SIGKILL) while it waits for the site
# After each end of the program, nothing it started outlives it by more than
# a second (every process that carries the run's mark in its environment)
# and nothing appears in its home folder, a fresh one for each run. BUS is
# no-session-bus (the default: none named, none in the runtime folder) or
# session-bus (a bus of the run's own in the runtime folder).
# Screens of each step: OUT_DIR/e2e-SCENARIO-STEP.png (the whole display)
# and, for each window shown, OUT_DIR/e2e-SCENARIO-STEP-window.png (the
# window alone). With the variable QUELLOR_E2E_SCREENSHOTS set to a folder,
# the window pictures are copied there too, under their step names.
# Against quellor-site (QUELLOR_E2E_SITE, tests/site/e2e_site.sh), it holds
# the one submission at the end, the retry's included.
# Usage: end_to_end_test.sh PROGRAM REPORT_PROGRAM SOURCE_DIR OUT_DIR SCENARIO [BUS]
# Starts and stops everything it needs; exits 77 (skipped) without the tools.
set -euo pipefail
program=$1
report_program=$2
source_dir=$3
out_dir=$4
scenario=$5
bus=${6:-no-session-bus}

source "$(dirname "$0")/../x11_display.sh"
source "$(dirname "$0")/submission_steps.sh"
require_tools Xvfb xcompmgr xdotool import convert compare python3 xclip

fail() {
  echo "FAIL ($scenario): $*" >&2
  for log in out err server.err; do
    [ -s "$work/$log" ] && { echo "--- $log" >&2; cat "$work/$log" >&2; }
  done
  exit 1
}

title='Quellor-电脑配置检测器'
phone=13800138000
email=player_1@qq.com
start_x_display 1280x800
# GTK's own input method, which composes any character by its code point.
export GTK_IM_MODULE=gtk-im-context-simple

# The program's own home and runtime folders, fresh for the run. With a
# session bus it lies in the runtime folder, where D-Bus clients look for
# one when none is named; the accessibility bridge then has its bus too.
program_home=$work/home
program_runtime=$work/runtime
mkdir "$program_home"
mkdir -m 700 "$program_runtime"
unset DBUS_SESSION_BUS_ADDRESS
program_environment=(-u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME
  HOME="$program_home" XDG_RUNTIME_DIR="$program_runtime")
if [ "$bus" = session-bus ]; then
  require_tools dbus-daemon
  dbus-daemon --session --nofork --address="unix:path=$program_runtime/bus" 2>"$work/dbus.err" &
  pids+=($!)
  wait_for 50 test -S "$program_runtime/bus" || fail "the session bus did not start"
  program_environment=(-u NO_AT_BRIDGE "${program_environment[@]}")
fi
run_mark=quellor-e2e-$$-$RANDOM

# The reference server (or quellor-site, QUELLOR_E2E_SITE) with a secret
# made for this run; it records every submission request it sees.
secret=$(python3 -c 'import secrets, string
print("".join(secrets.choice(string.ascii_letters + string.digits) for _ in range(32)))')
# The server keeps its answer until the test has seen the busy button.
server_options=(--port 0 --lifetime 600 --record "$work/requests" --hold-until "$work/release")
[ "$scenario" = withheld ] && server_options+=(--withhold-success 1)
source "$source_dir/tests/site/e2e_site.sh"
start_submission_server
export QUELLOR_SITE_ROOT=$root QUELLOR_SIGNING_SECRET=$secret

app=
start_program() {
  : >"$work/out"
  : >"$work/err"
  env "${program_environment[@]}" QUELLOR_E2E_RUN="$run_mark" timeout 300 "$program" >"$work/out" 2>"$work/err" &
  app=$!
  pids+=($app)
}

# The processes of the run: the program and everything it started,
# wherever they were adopted, by the mark in their environment.
run_processes() {
  grep -lzx "QUELLOR_E2E_RUN=$run_mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}
# nothing_left WHAT: a second after the program ended, none of its
# processes is left and its home folder is still empty.
nothing_left() {
  wait_for 10 bash -c "! grep -qzx 'QUELLOR_E2E_RUN=$run_mark' /proc/[0-9]*/environ 2>/dev/null" ||
    fail "$1: processes outlived the program: $(run_processes | xargs -r ps -o pid=,args= -p)"
  local written
  written=$(find "$program_home" -mindepth 1 | head -n 20)
  [ -z "$written" ] || fail "$1: files appeared in the home folder: $written"
}

# Windows of the program by their role: the main window by its title (the
# first window that carries it); the others, which carry the program's title
# too, by the program's class and their size.
visible_with_title() { search_windows --onlyvisible --name "^$title\$" | head -n1; }
main_window_gone() { ! search_windows --onlyvisible --name "^$title\$" | grep -qx "$main"; }
visible_of_size() { visible_window_of_size quellor-detector "$1"; }
submit_window() { visible_of_size 715x509 | grep -vx "${main:-none}"; }
result_window() { visible_of_size 353x185; }
origin() { xdotool getwindowgeometry "$1" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}'; }
# click WINDOW X Y: a left click at client pixel (X, Y) of the window.
click() {
  local x y
  read -r x y < <(origin "$1")
  click_at $((x + $2)) $((y + $3))
}
# shoot STEP [WINDOW]: the whole display, and the window alone over what
# lies behind it.
shoot() {
  echo "$scenario: $1"
  sleep 0.3
  import -window root "$out_dir/e2e-$scenario-$1.png"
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

# Client pixels of the controls (the templates' dialog units by the
# framework's rule: x * 6 / 4, y * 13 / 8; buttons take their image's size).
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

if [ "$scenario" = accepted ]; then
  start_program
  wait_for 100 visible_with_title || fail "the main window did not appear"
  main=$(visible_with_title)
  shoot main-window "$main"
  click "$main" "${main_close[@]}"
  expect_exit 0 "the main window's close button"
  nothing_left "the main window's close button"
  [ "$(requests)" = 0 ] || fail "closing the main window sent something"
  main=
fi

start_program
wait_for 100 visible_with_title || fail "the main window did not appear"
main=$(visible_with_title)
sleep 0.3
click "$main" "${main_start[@]}"
# The report and the request quellor-report makes of this machine, taken
# now, close to the program's own detection: a virtual machine's disk serial
# can change when the machine is suspended and resumed.
"$report_program" >"$work/report.txt" || fail "quellor-report failed"
"$report_program" --json >"$work/report.json" || fail "quellor-report --json failed"
"$report_program" --phone "$phone" --email "$email" >"$work/report-url" ||
  fail "quellor-report could not build the request"
wait_for 300 submit_window || fail "the submit dialog did not appear"
# The main window goes once the submit dialog's first frame is on the screen.
wait_for 30 main_window_gone ||
  fail "the main window is still shown"
submit=$(submit_window)
shoot submit-dialog "$submit"

# This machine's four lines: drawn where quellor-report finds a value, and
# left empty where it finds none (its first four lines, "（未检测到）" for none).
for line in 0 1 2 3; do
  # shellcheck disable=SC2086 # the rectangle's four numbers
  drawn=$(dark_pixels submit-dialog "$submit" ${summary_lines[$line]})
  if sed -n "$((line + 1))p" "$work/report.txt" | grep -q '（未检测到）'; then
    [ "$drawn" -eq 0 ] || fail "summary line $((line + 1)) is drawn, but this machine has none"
  else
    [ "$drawn" -gt 20 ] || fail "summary line $((line + 1)) is empty: $(sed -n "$((line + 1))p" "$work/report.txt")"
  fi
done

# The e-mail address: up to its "_" typed, the "_" composed by the input
# method (Ctrl+Shift+U, its code point, Space commits it), the rest pasted
# through the context menu (GTK's own menu) and completed by words.
click "$submit" "${email_field[@]}"
xdotool type --delay 20 "${email%%_*}"
xdotool key --delay 40 ctrl+shift+u 5 f space
complete_address_by_menu_and_words "${email#*_}"
# A phone number one digit short first, then the whole one by Enter.
submit_after_a_refused_phone 20 100

if [ "$scenario" = killed ]; then
  program_pid=$(pgrep -P "$app" -x quellor-detecto || true)
  [ -n "$program_pid" ] || fail "the program's process was not found"
  kill -KILL "$program_pid"
  wait "$app" || true
  nothing_left "the program killed while waiting"
  exit 0
fi

if [ "$scenario" = withheld ]; then
  # No success page: the failure dialog after 80 seconds, not before.
  await_failure_then_retry
fi
confirm_success search_windows --onlyvisible --classname '^quellor-detector$'

# What the server holds: one request (two identical ones after the retry)
# whose report is this machine's plus the player's input.
check_server_holds quellor-report
check_site_stored
