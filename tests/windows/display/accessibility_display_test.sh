#!/usr/bin/env bash
# quellor-detector.exe as a screen reader meets it under Wine, on the virtual
# X display of tools/windows/wine_display.sh: accessible_client.exe
# (tests/windows/AccessibleClientNative.cpp), a process of its own, reads the
# program's windows through Active Accessibility and listens to their
# events, against the reference submission server on loopback. No pointer
# or key is used:
#   the main window announces its focused control when it opens; its
#     children, roles, names, states, default actions and places on the
#     screen at the prefix's DPI; the start button's default action starts
#     the detection (the animation shown, the button hidden)
#   the submit dialog announces its e-mail field; the four lines named with
#     their captions and the values quellor-report.exe finds, the fields,
#     the prompts hidden, the caret in the e-mail field; a phone number set
#     (its value change heard), the submit button's default action with no
#     address (the prompt shown, as an alert), an address refused as a
#     paste would be (not ASCII) and one taken, the focus moved to the
#     phone field; the submission: the fields read-only while it is out, a
#     value set then refused; the success dialog's link; its confirm
#     button's default action ends the program with status 0, after one
#     request
# Wine hands a hook the events that one call raises in the reverse order,
# so they are looked for, not compared in order. The client's and the
# program's output: $QUELLOR_DISPLAY_OUTPUT/accessibility-NAME.*.
# Usage (run by wine_display.sh):
#   accessibility_display_test.sh PROGRAM.exe REPORT.exe CLIENT.exe SOURCE_DIR DPI [LOADER]
# LOADER runs PROGRAM and REPORT (default $QUELLOR_WINE): /usr/lib/wine/wine
# for 32-bit programs in the 64-bit prefix, which the 64-bit client reads
# across the widths as a 32-bit screen reader reads a 64-bit program.
set -euo pipefail
program=$1
report_program=$2
client_program=$3
source_dir=$4
dpi=$5
loader=${6:-$QUELLOR_WINE}
name=accessibility-$(basename "$(dirname "$(dirname "$program")")")-$dpi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
out_dir=$QUELLOR_DISPLAY_OUTPUT
fail() {
  echo "FAIL ($name): $*" >&2
  import -silent -window root "$out_dir/$name-failure.png" 2>/dev/null || true
  for log in "$out_dir/$name.events" "$out_dir/$name.err" "$work/server.err"; do
    [ -s "$log" ] && { echo "--- $log" >&2; tr -d '\r' <"$log" >&2; }
  done
  exit 1
}
# shellcheck source=../../../tools/windows/wine_display_helpers.sh
source "$QUELLOR_DISPLAY_HELPERS"

title='Quellor-电脑配置检测器'
tab=$'\t'

secret=$(python3 -c 'import secrets, string
print("".join(secrets.choice(string.ascii_letters + string.digits) for _ in range(32)))')
server_options=(--port 0 --lifetime 300 --record "$work/requests" --hold-until "$work/release")
source "$source_dir/tests/site/e2e_site.sh"
start_submission_server
export QUELLOR_SITE_ROOT=$root QUELLOR_SIGNING_SECRET=$secret WINEDEBUG=-all

client() { "$QUELLOR_WINE" "$client_program" "$@" 2>>"$out_dir/$name.client.err" | tr -d '\r'; }
# tree KIND: the client's lines for the program's foreground window of that
# kind, once there is one; tree_line NAME: the child of that name's line.
tree() { client tree "$1" >"$work/tree" && cp "$work/tree" "$out_dir/$name.tree-$1"; }
tree_line() { awk -F'\t' -v n="$1" '$3 == n' "$work/tree"; }
field() { tree_line "$1" | cut -f"$2"; }
expect_field() {
  local got
  got=$(field "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: \"$1\" has \"$got\" in field $2, expected \"$3\" (tree: $(tr '\t\n' ' |' <"$work/tree"))"
}
expect_state() {
  [[ "|$(field "$1" 5)|" == *"|$2|"* ]] || fail "$3: \"$1\" is $(field "$1" 5), not $2"
}
expect_answer() {
  local got
  got=$(client "${@:2}")
  [ "$got" = "$1" ] || fail "${*:2}: answered \"$got\", expected \"$1\""
}
# The events: mark, then wait_event LINE... for each line (fields apart by
# tabs) among the events heard since the mark.
events_file=$out_dir/$name.events
mark() { events_mark=$(tr -d '\r' <"$events_file" | wc -l); }
heard() { tr -d '\r' <"$events_file" | tail -n +"$((events_mark + 1))" | grep -qxF -- "$1"; }
wait_event() {
  local line
  for line in "$@"; do
    wait_for 100 heard "$line" || fail "no event \"${line//$tab/ }\" (heard: $(tr -d '\r' <"$events_file" |
      tail -n +"$((events_mark + 1))" | tr '\t\n' ' |'))"
  done
}
# device LOGICAL: the length in device pixels at the prefix's DPI, to the
# nearest (as the backend has it).
device() { python3 -c "import math; print(math.floor($1 * $dpi / 96 + 0.5))"; }

"$QUELLOR_WINE" "$client_program" listen >"$events_file" 2>"$out_dir/$name.client.err" &
pids+=($!)
wait_for 100 grep -q listening "$events_file" || fail "the client does not listen"
events_mark=0

"$loader" "$program" >"$out_dir/$name.log" 2>"$out_dir/$name.err" &
app=$!
pids+=("$app")
wait_mapped "$title" 300

# The main window: its focused control announced, and what it holds.
wait_event "focus${tab}client${tab}pushbutton${tab}开始检测"
tree main || fail "no main window to read"
read -r -a window < <(head -n1 "$work/tree" | cut -f2,3,5 | tr '\t' ' ')
[ "${window[*]}" = "client $title focusable" ] || fail "the main window reads as: $(head -n1 "$work/tree")"
[ -n "$(head -n1 "$work/tree" | cut -f8)" ] || fail "the main window has no description"
expect_field 关闭 2 pushbutton "main window"
expect_field 关闭 7 按下 "main window"
expect_field 开始检测 5 "focused|focusable" "main window"
expect_field 检测中 2 animation "main window"
expect_field 检测中 5 invisible "main window"
# Places on the screen: the window's client area where X has the window,
# the start button at its client pixels (447, 305) at the DPI.
read -r x y < <(window_position "$title")
size=$(xdotool getwindowgeometry "$(window_of "$title")" | awk '/Geometry/ {print $2}')
[ "$(head -n1 "$work/tree" | cut -f6)" = "$x,$y,${size/x/,}" ] ||
  fail "the main window is at $(head -n1 "$work/tree" | cut -f6), X has it at $x,$y,$size"
left=$(device 447) top=$(device 305)
expect_field 开始检测 6 "$((x + left)),$((y + top)),$(($(device 658) - left)),$(($(device 359) - top))" \
  "the start button's place"

# The start button's default action starts the detection.
mark
expect_answer ok do main 开始检测
wait_event "show${tab}client${tab}animation${tab}检测中" "hide${tab}client${tab}pushbutton${tab}开始检测"
"$loader" "$report_program" 2>/dev/null | tr -d '\r' >"$work/report.txt" || fail "quellor-report.exe failed"

# The submit dialog: the e-mail field announced, the lines, fields, prompts
# and caret.
wait_for 300 tree dialog || fail "the submit dialog did not appear"
wait_event "focus${tab}client${tab}text${tab}邮箱"
tree dialog
for line in 1 2 3 4; do
  named=$(sed -n "${line}p" "$work/report.txt" | sed -E 's/^([^ ]+) +/\1：/')
  expect_field "$named" 2 statictext "summary line $line"
done
expect_field 邮箱 5 "focused|focusable" "the submit dialog"
expect_field 邮箱 4 "" "the submit dialog"
expect_field 手机号码 2 text "the submit dialog"
expect_field 请输入您的手机号码后再提交 5 "readonly|invisible" "the submit dialog"
expect_field 请输入您的邮箱帐号后再提交 2 alert "the submit dialog"
expect_field 提交配置 7 按下 "the submit dialog"
expect_field 提交中 5 invisible "the submit dialog"
caret=$(awk -F'\t' '$1 == "caret"' "$work/tree")
IFS=, read -r cx cy _ _ < <(cut -f6 <<<"$caret")
IFS=, read -r ex ey ew eh < <(field 邮箱 6)
[ "$(cut -f5 <<<"$caret")" = - ] && [ "$cx" -ge "$ex" ] && [ "$cx" -lt $((ex + ew)) ] && [ "$cy" -ge "$ey" ] &&
  [ "$cy" -lt $((ey + eh)) ] || fail "the caret is not shown in the e-mail field: $caret, the field at $ex,$ey,$ew,$eh"

# A phone number set and heard; submitting without an address shows the
# prompt, an alert; a refused address changes nothing.
mark
expect_answer ok set dialog 手机号码 13800138000
wait_event "valuechange${tab}client${tab}text${tab}手机号码"
mark
expect_answer ok do dialog 提交配置
wait_event "show${tab}client${tab}alert${tab}请输入您的邮箱帐号后再提交" \
  "alert${tab}client${tab}alert${tab}请输入您的邮箱帐号后再提交"
expect_answer invalid set dialog 邮箱 玩家@qq.com
expect_answer ok set dialog 邮箱 player_1@qq.com
mark
expect_answer ok focus dialog 手机号码
wait_event "focus${tab}client${tab}text${tab}手机号码"
tree dialog
expect_field 邮箱 4 player_1@qq.com "the address set"
expect_field 手机号码 4 13800138000 "the number set"

# While the request is out the fields are read and not changed.
mark
expect_answer ok do dialog 提交配置
wait_for 100 test -s "$work/requests" || fail "no request reached the server"
wait_event "show${tab}client${tab}pushbutton${tab}提交中"
tree dialog
expect_state 手机号码 readonly "while the request is out"
expect_answer read-only set dialog 手机号码 13900139000
tree dialog
expect_field 手机号码 4 13800138000 "a value set while the request is out"

# The success dialog: its link, and its confirm button ends the program.
touch "$work/release"
success_shown() { tree dialog && [ -n "$(tree_line 官方网站)" ]; }
wait_for 300 success_shown || fail "the success dialog did not appear"
tree dialog
expect_field 官方网站 2 link "the success dialog"
expect_field 官方网站 7 跳转 "the success dialog"
expect_state 官方网站 linked "the success dialog"
expect_answer ok do dialog 确定
wait_for 100 bash -c "! kill -0 $app" || fail "the program did not end"
status=0
wait "$app" || status=$?
[ "$status" = 0 ] || fail "exit status $status"
[ "$(grep -c '^/pztest/?' "$work/requests")" = 1 ] || fail "the server holds other than one request"
echo "$name: passed"
