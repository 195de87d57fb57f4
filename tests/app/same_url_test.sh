#!/usr/bin/env bash
# Checks that two builds of quellor-report print the same request URL, byte
# for byte, for the same saved report, input and random number.
#   same_url_test.sh REPORT_FILE FIRST_PROGRAM -- SECOND_COMMAND...
# SECOND_COMMAND may start with an emulator (Wine for the Windows build).
set -euo pipefail
report=$1
first=$2
shift 2
[ "$1" = -- ] && shift

export QUELLOR_SITE_ROOT=http://quellor.test/
export QUELLOR_SIGNING_SECRET=TestSecret0123456789abcdefghijkl
arguments=(--report "$report" --phone 13800138000 --email player@qq.com --random-number 12345)

workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
"$first" "${arguments[@]}" >"$workdir/first" </dev/null
"$@" "${arguments[@]}" >"$workdir/second" </dev/null

if cmp -s "$workdir/first" "$workdir/second"; then
  echo "same URL ($(wc -c <"$workdir/first") bytes)"
  exit 0
fi
echo "the URLs differ:" >&2
od -c "$workdir/first" | tail -n 3 >&2
echo "--" >&2
od -c "$workdir/second" | tail -n 3 >&2
cmp "$workdir/first" "$workdir/second" >&2 || true
exit 1
