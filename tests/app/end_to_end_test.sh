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
# window alone); tests/app/submission_steps.sh holds the steps that the
# Windows twin shares.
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

start_the_server

app=
settle=0.3
report_name=quellor-report
run_report() { "$report_program" "$@"; }
launch() {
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

# The main window by its title (the first window that carries it); the
# others, which carry the program's title too, by the program's class and
# their size.
main_window() { search_windows --onlyvisible --name "^$title\$" | head -n1; }
visible_of_size() { visible_window_of_size quellor-detector "$1"; }

if [ "$scenario" = accepted ]; then close_main_window_sending_nothing; fi
open_submit_dialog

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
check_server_holds
check_site_stored
