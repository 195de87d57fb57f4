#!/usr/bin/env bash
# Builds the tool and runs it. Installs the Debian packages it needs on first use.
#
# Until the windows are assembled this runs the command-line companion
# against the reference submission server: quellor-report describes this
# machine, the server starts on loopback with a signing secret made for this
# run, quellor-report builds the request for the detected report, and the
# request is sent to the server, which says whether it accepts it.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh build
# A build folder of its own: the test folder wants GoogleTest, which this
# command does not install.
cmake -S . -B build-run -DQUELLOR_BUILD_TESTS=OFF -DQUELLOR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-run -j"$(nproc)"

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
QUELLOR_SIGNING_SECRET=$secret python3 tools/reference_server.py --port 0 --lifetime 600 \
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

echo "quellor-report"
build-run/app/quellor-report
echo

phone=13800138000
email=player@qq.com
echo "quellor-report --phone $phone --email $email"
url=$(QUELLOR_SITE_ROOT=$root QUELLOR_SIGNING_SECRET=$secret \
  build-run/app/quellor-report --phone "$phone" --email "$email")
echo "$url"

answer=$(curl --silent --show-error --noproxy '*' --max-time 10 \
  --output "$workdir/body" --write-out '%{http_code} %{redirect_url}' "$url")
status=${answer%% *}
location=${answer#* }
if [ "$status" = 302 ] && [ "$location" = "${root}pztest/success.html" ]; then
  echo "Accepted: the server sent the client on to $location"
else
  echo "Not accepted: HTTP $status $(head -c 200 "$workdir/body")"
  exit 1
fi
