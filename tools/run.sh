#!/usr/bin/env bash
# Builds quellor-detector and quellor-site and runs the one against the
# other on loopback, quellor-site on SQLite (build-run/site.db), with a
# signing secret made for this run. Installs the Debian packages it needs on
# first use.
#
# With a display, the player's window opens: press start, type a phone
# number and an e-mail address, submit; the site's verdict and where it
# keeps the submission are printed when the program ends. Without one (a
# fresh server, CI), or with --virtual, the same flow runs on a virtual X
# display with a compositor, driven by synthetic input as a player would
# drive it, and the screenshots of each step are listed at the end.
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
cmake --build build-run -j"$(nproc)" --target quellor-detector quellor-report quellor-browser quellor-site
program=build-run/app/quellor-detector
site=$PWD/build-run/site/quellor-site
store=$PWD/build-run/site.db
rm -f "$store" "$store-wal" "$store-shm"

if [ "$virtual" = 1 ]; then
  shots=$PWD/build-run/screenshots
  rm -rf "$shots"
  mkdir -p "$shots"
  echo "No display here: quellor-detector runs on a virtual X display and is driven as a player would."
  QUELLOR_E2E_SCREENSHOTS=$shots QUELLOR_E2E_SITE=sqlite QUELLOR_E2E_SITE_PROGRAM=$site QUELLOR_E2E_SITE_STORE=$store \
    tests/app/end_to_end_test.sh "$program" build-run/app/quellor-report "$PWD" "$shots" accepted
  echo "quellor-site accepted the report and keeps it in $store"
  echo "(its contact row: $site contacts --store sqlite:$store)."
  echo "Screenshots of each step, the window alone:"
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

# A free port for the site, whose root must name it before it starts.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
root=http://127.0.0.1:$port/
QUELLOR_SITE_ROOT=$root QUELLOR_SIGNING_SECRET=$secret QUELLOR_MACHINE_KEY=$(python3 -c 'import secrets; print(secrets.token_hex(32))') \
  "$site" serve --listen "127.0.0.1:$port" --store "sqlite:$store" \
  >"$workdir/server.out" 2>"$workdir/server.err" </dev/null &
server_pid=$!

for _ in $(seq 100); do
  [ -s "$workdir/server.out" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ ! -s "$workdir/server.out" ]; then
  echo "quellor-site did not start:" >&2
  cat "$workdir/server.err" >&2
  exit 1
fi
echo "quellor-site at $root, keeping what it accepts in $store"
echo "quellor-detector: press start, then type a mobile number (11 digits, beginning with 13 to 19)"
echo "and an e-mail address, and submit."

status=0
QUELLOR_SITE_ROOT=$root QUELLOR_SIGNING_SECRET=$secret "$program" || status=$?

# The site logs method, path, status, bytes and time of every request
# (never the query) and writes its log out within a fifth of a second.
sleep 0.3
accepted=$(grep -c ' /pztest/ 302 ' "$workdir/server.err" || true)
refused=$(grep -c -E ' /pztest/ (400|403|414|429|503) ' "$workdir/server.err" || true)
echo "quellor-detector ended with status $status."
echo "quellor-site answered $accepted submission(s) with the success page and refused $refused;"
echo "it keeps them in $store ($site contacts --store sqlite:$store)."
exit "$status"
