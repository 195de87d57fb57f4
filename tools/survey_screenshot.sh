#!/usr/bin/env bash
# The survey of a store as quellor-site publishes it, shown once: starts
# quellor-site on the store (its own port and settings), waits until the
# page of the current month shows the store's latest submission, takes a
# screenshot with chromium and prints the survey's address and the
# screenshot's path. tools/run.sh ends with it.
#   tools/survey_screenshot.sh SITE_PROGRAM STORE_URI OUTPUT.png
set -euo pipefail
site=$1
store=$2
output=$3

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
root=http://127.0.0.1:$port/
log=$(mktemp)
QUELLOR_SITE_ROOT=$root QUELLOR_SIGNING_SECRET=$(python3 -c 'import secrets; print(secrets.token_hex(16))') \
  QUELLOR_MACHINE_KEY=$(python3 -c 'import secrets; print(secrets.token_hex(32))') \
  "$site" serve --listen "127.0.0.1:$port" --store "$store" --no-access-log >"$log" 2>&1 </dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$log"' EXIT

page=${root}survey/$(date -u +%Y-%m)/
for _ in $(seq 600); do
  [ "$(curl -s -o /dev/null -w '%{http_code}' "$page")" = 200 ] && break
  kill -0 "$server" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[ "$(curl -s -o /dev/null -w '%{http_code}' "$page")" = 200 ] || { echo "the survey did not show this month" >&2; exit 1; }
mkdir -p "$(dirname "$output")"
chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars --window-size=1280,1400 \
  --screenshot="$output" "$page" >/dev/null 2>&1
echo "The survey of what quellor-site keeps, with this run's submission: ${root}survey/"
echo "(quellor-site publishes it there while it serves); its page of this month: $output"
