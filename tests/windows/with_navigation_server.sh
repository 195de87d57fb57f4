#!/usr/bin/env bash
# Runs a Windows test program (the rest of the command line, emulator
# included) beside the browser tests' loopback server
# (tests/submit/navigation_server.py). The program finds it through:
#   QUELLOR_TEST_SERVER_ROOT   "http://127.0.0.1:PORT/"
#   QUELLOR_TEST_REQUEST_LOG   the server's log of requests, one JSON line
#                              each, as a path Wine opens (Z:...)
#   QUELLOR_TEST_REFUSED_PORT  a loopback port on which nothing listens
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server=
cleanup() {
  exec 3>&- 2>/dev/null || true
  # Wine's services, when the program starts them, outlive it; they never
  # hold the server's input (see below), but the server is ended by its id
  # all the same, so that nothing can keep this script waiting.
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The server runs until its standard input closes, which this script holds.
mkfifo "$work/input"
python3 "$here/../submit/navigation_server.py" <"$work/input" >"$work/requests" &
server=$!
exec 3>"$work/input"
for _ in $(seq 100); do
  [ -s "$work/requests" ] && break
  sleep 0.1
done
root=$(head -n 1 "$work/requests")
[ -n "$root" ] || { echo "with_navigation_server.sh: navigation_server.py did not start" >&2; exit 1; }

refused=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# The program does not inherit the server's input: Wine's services, which
# the first Wine program may start, would hold it open for good.
QUELLOR_TEST_SERVER_ROOT=$root QUELLOR_TEST_REQUEST_LOG="Z:$work/requests" QUELLOR_TEST_REFUSED_PORT=$refused "$@" 3>&-
