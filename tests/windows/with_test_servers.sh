#!/usr/bin/env bash
# Runs a Windows test program (the rest of the command line, emulator
# included) beside two loopback servers: the browser tests' own
# (tests/submit/navigation_server.py) and the reference submission server
# (tools/reference_server.py) with a secret made for this run. The program
# finds them through:
#   QUELLOR_TEST_SERVER_ROOT     the navigation server, "http://127.0.0.1:PORT/"
#   QUELLOR_TEST_REQUEST_LOG     its log of requests, one JSON line each, as a
#                                path Wine opens (Z:...)
#   QUELLOR_TEST_REFUSED_PORT    a loopback port on which nothing listens
#   QUELLOR_TEST_REFERENCE_ROOT  the reference server's site root
#   QUELLOR_TEST_SIGNING_SECRET  the reference server's signing secret
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server=
reference=
cleanup() {
  exec 3>&- 2>/dev/null || true
  # Wine's services, when the program starts them, outlive it; they never
  # hold the server's input (see below), but the server is ended by its id
  # all the same, so that nothing can keep this script waiting.
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  if [ -n "$reference" ]; then
    kill "$reference" 2>/dev/null || true
    wait "$reference" 2>/dev/null || true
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
[ -n "$root" ] || { echo "with_test_servers.sh: navigation_server.py did not start" >&2; exit 1; }

secret=$(python3 -c 'import secrets, string
print("".join(secrets.choice(string.ascii_letters + string.digits) for _ in range(32)))')
QUELLOR_SIGNING_SECRET=$secret python3 "$here/../../tools/reference_server.py" --port 0 --lifetime 600 \
  >"$work/reference" </dev/null &
reference=$!
for _ in $(seq 100); do
  [ -s "$work/reference" ] && break
  sleep 0.1
done
reference_root=$(head -n 1 "$work/reference")
[ -n "$reference_root" ] || { echo "with_test_servers.sh: reference_server.py did not start" >&2; exit 1; }

refused=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# The program does not inherit the server's input: Wine's services, which
# the first Wine program may start, would hold it open for good.
QUELLOR_TEST_SERVER_ROOT=$root QUELLOR_TEST_REQUEST_LOG="Z:$work/requests" QUELLOR_TEST_REFUSED_PORT=$refused \
  QUELLOR_TEST_REFERENCE_ROOT=$reference_root QUELLOR_TEST_SIGNING_SECRET=$secret "$@" 3>&-
