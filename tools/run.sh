#!/usr/bin/env bash
# Builds quellor-detector and runs it against the reference submission
# server on loopback, with a signing secret made for this run. Installs the
# Debian packages it needs on first use.
#
# With a display, the player's window opens: press start, type a phone
# number and an e-mail address, submit; the server's verdict is printed when
# the program ends. Without one (a fresh server, CI), or with --virtual, the
# same flow runs on a virtual X display with a compositor, driven by
# synthetic input as a player would drive it, and the screenshots of each
# step are listed at the end.
#   tools/run.sh [--virtual]
set -euo pipefail
cd "$(dirname "$0")/.."

virtual=0
case "${1:-}" in
  "") ;;
  --virtual) virtual=1 ;;
  *) echo "usage: tools/run.sh [--virtual]" >&2; exit 2 ;;
esac
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || virtual=1

if [ "$virtual" = 1 ]; then tools/deps.sh display; else tools/deps.sh build; fi
# A build folder of its own: the test folder wants GoogleTest, which this
# command does not install.
cmake -S . -B build-run -DQUELLOR_BUILD_TESTS=OFF -DQUELLOR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target quellor-detector quellor-report quellor-browser
program=build-run/app/quellor-detector

if [ "$virtual" = 1 ]; then
  shots=$PWD/build-run/screenshots
  rm -rf "$shots"
  mkdir -p "$shots"
  echo "No display here: quellor-detector runs on a virtual X display and is driven as a player would."
  QUELLOR_E2E_SCREENSHOTS=$shots tests/app/end_to_end_test.sh "$program" build-run/app/quellor-report "$PWD" \
    "$shots" accepted
  echo "The reference server accepted the report. Screenshots of each step, the window alone:"
  for step in main-window submit-dialog phone-prompt submitting success-dialog; do
    echo "  $shots/$step.png"
  done
  echo "and the whole virtual screen of each step: $shots/e2e-accepted-*.png"
  exit 0
fi

workdir=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The secret travels through the environment only, never on a command line.
secret=$(python3 -c 'import secrets, string
alphabet = string.ascii_letters + string.digits
print("".join(secrets.choice(alphabet) for _ in range(32)))')

# --lifetime is a backstop in case this script is killed outright.
QUELLOR_SIGNING_SECRET=$secret python3 tools/reference_server.py --port 0 --lifetime 3600 --verbose \
  >"$workdir/server.out" 2>"$workdir/server.err" </dev/null &
server_pid=$!

root=
for _ in $(seq 100); do
  root=$(head -n 1 "$workdir/server.out")
  [ -n "$root" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ -z "$root" ]; then
  echo "The reference server did not start:" >&2
  cat "$workdir/server.err" >&2
  exit 1
fi
echo "Reference submission server at $root"
echo "quellor-detector: press start, then type a mobile number (11 digits, beginning with 13 to 19)"
echo "and an e-mail address, and submit."

status=0
QUELLOR_SITE_ROOT=$root QUELLOR_SIGNING_SECRET=$secret "$program" || status=$?

# The server logs method, path and status of every request (never the query).
accepted=$(grep -c '/pztest/ -> 302' "$workdir/server.err" || true)
refused=$(grep -c -E '/pztest/ -> (400|403)' "$workdir/server.err" || true)
echo "quellor-detector ended with status $status."
echo "The server accepted $accepted submission(s) and refused $refused."
exit "$status"
