#!/usr/bin/env bash
# quellor-site beside nginx answering a fixed 302, in one run on this
# machine: wrk (connection per request and keep-alive) against each store
# and nginx; latency at a fixed 5,000 requests/s (site_load, open loop);
# resident memory with 10,000 open connections. Every request to the site
# is a new, fully verified submission with a durable commit. Both servers
# get the same two threads (the machine the goals were set on had two
# cores), neither writes an access log. Prints one table.
#   bench/site/site_bench.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
build=${1:-build}
seconds=${2:-10}
threads=2

tools/deps.sh bench
cmake --build "$build" -j"$(nproc)" --target quellor-site quellor-report site_load >/dev/null
site=$build/site/quellor-site
load=$build/bench/site/site_load

work=$(mktemp -d)
pg_dir=/tmp/quellor-site-bench-pg-$$
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  tests/site/postgres_cluster.sh stop "$pg_dir" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"

secret=$(python3 -c 'import secrets, string
print("".join(secrets.choice(string.ascii_letters + string.digits) for _ in range(32)))')
export QUELLOR_SIGNING_SECRET=$secret QUELLOR_SITE_ROOT=http://127.0.0.1:1/
export QUELLOR_MACHINE_KEY=bench-machine-key-of-thirty-two-bytes
# Four hundred request bases: the tool's own request for the sample report,
# as many players on machines of their own (a disk serial each), taken in
# turn (a few machines submitting without pause from every connection would
# make the commits wait for the rows that count them in the survey).
for i in $(seq 400); do
  sed "s/\"S4EWNX0R312345A\"/\"S4EWNX0R$((1000000 + i))A\"/" tools/sample-report.json >"$work/report.json"
  "$build/app/quellor-report" --report "$work/report.json" --phone 13800138000 --email "player$i@bench.cn" \
    --random-number 0 | sed 's|^http://127.0.0.1:1||; s|&md=0$||'
done >"$work/targets"
request_bytes=$(($(head -n1 "$work/targets" | wc -c) + 7))
export SITE_TARGETS=$work/targets

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# nginx answering every request with a fixed 302.
nginx_port=$(free_port)
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes $threads;
worker_rlimit_nofile 65536;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 20000; }
http {
  access_log off;
  client_body_temp_path $work/nginx; proxy_temp_path $work/nginx; fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx; scgi_temp_path $work/nginx;
  keepalive_requests 100000;
  server {
    listen 127.0.0.1:$nginx_port;
    location / { add_header Cache-Control no-store; return 302 http://127.0.0.1:1/pztest/success.html; }
  }
}
CONF
nginx -c "$work/nginx/nginx.conf" -g 'daemon off;' &
pids+=($!)

pg_uri=$(tests/site/postgres_cluster.sh start "$pg_dir")
site_pid=
site_port=
# start_site STORE: quellor-site on a fresh store.
start_site() {
  stop_site
  : >"$work/site.out"
  "$site" serve --listen 127.0.0.1:0 --store "$1" --threads "$threads" --rate-limit 0 --no-access-log \
    --connections-per-address 0 --max-connections 20000 >"$work/site.out" 2>"$work/site.err" &
  site_pid=$!
  for _ in $(seq 100); do [ -s "$work/site.out" ] && break; sleep 0.1; done
  site_port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/site.out")
  [ -n "$site_port" ] || { cat "$work/site.err" >&2; exit 1; }
}
stop_site() {
  if [ -n "$site_pid" ]; then kill "$site_pid"; wait "$site_pid" || true; fi
  site_pid=
}
fresh_store() {  # fresh_store KIND: a store URI with nothing in it
  case $1 in
    sqlite) rm -f "$work"/site.db*; echo "sqlite:$work/site.db" ;;
    postgresql)
      psql -qAtX "$pg_uri" -c "SET client_min_messages = warning" -c 'DROP SCHEMA IF EXISTS bench CASCADE; CREATE SCHEMA bench' >/dev/null
      echo "$pg_uri&options=-csearch_path%3Dbench" ;;
  esac
}
for _ in $(seq 50); do nc_ok=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$nginx_port/" || true); [ "$nc_ok" = 302 ] && break; sleep 0.1; done

# wrk_run PORT CLOSE: "requests/s p99" of one wrk run.
wrk_run() {
  SITE_CLOSE=$2 wrk -t"$threads" -c64 -d"${seconds}s" --latency -s bench/site/distinct.lua "http://127.0.0.1:$1" \
    >"$work/wrk.out" 2>&1
  local rate p99 errors
  rate=$(awk '/^Requests\/sec:/ {print $2}' "$work/wrk.out")
  p99=$(awk '$1 == "99%" {print $2}' "$work/wrk.out")
  errors=$(awk '/Non-2xx or 3xx/ {print $5}' "$work/wrk.out")
  echo "${rate%.*} $p99 ${errors:-0}"
}
rss_mb() {  # rss_mb PID...: resident memory of the processes together
  local total=0 pid
  for pid in "$@"; do total=$((total + $(awk '/^VmRSS/ {print $2}' "/proc/$pid/status"))); done
  echo "$((total / 1024)).$(((total % 1024) * 10 / 1024))"
}
nginx_pids() { echo "$(cat "$work/nginx/nginx.pid") $(pgrep -P "$(cat "$work/nginx/nginx.pid")" | tr '\n' ' ')"; }

echo "quellor-site beside nginx's fixed 302; $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg);"
echo "$threads server threads each, wrk -t$threads -c64 -d${seconds}s, a $request_bytes-byte request, $(date -u '+%d %b %Y %H:%M UTC')"
printf '%-34s %14s %14s %14s\n' "" "nginx 302" "site SQLite" "site PostgreSQL"
for close in 1 0; do
  label=$([ "$close" = 1 ] && echo "connection per request" || echo "keep-alive")
  read -r nginx_rate nginx_p99 _ < <(wrk_run "$nginx_port" "$close")
  results=()
  for store in sqlite postgresql; do
    start_site "$(fresh_store $store)"
    read -r rate p99 errors < <(wrk_run "$site_port" "$close")
    [ "$errors" = 0 ] || echo "  ($store, $label: $errors answers other than 302)" >&2
    results+=("$rate ($(awk -v a="$rate" -v b="$nginx_rate" 'BEGIN {printf "%.2f", a / b}')x)" "$p99")
  done
  printf '%-34s %14s %14s %14s\n' "$label, requests/s" "$nginx_rate" "${results[0]}" "${results[2]}"
  printf '%-34s %14s %14s %14s\n' "$label, p99 latency" "$nginx_p99" "${results[1]}" "${results[3]}"
done

rate_line() {  # rate_line PORT: p50/p99 at 5,000 requests/s
  "$load" rate "$1" "$work/targets" 5000 "$seconds" 64 >"$work/rate.out"
  sed -n 's/.*p50 \([0-9.]*\) p90 [0-9.]* p99 \([0-9.]*\) p99.9 \([0-9.]*\) max \([0-9.]*\);.*/\1 \2 \3 \4/p' "$work/rate.out"
}
read -r n50 n99 n999 nmax < <(rate_line "$nginx_port")
cells=()
for store in sqlite postgresql; do
  start_site "$(fresh_store $store)"
  read -r s50 s99 s999 smax < <(rate_line "$site_port")
  grep -q ' 302:' "$work/rate.out" || { cat "$work/rate.out" >&2; }
  cells+=("$s50 / $s99 ms")
done
printf '%-34s %14s %14s %14s\n' "5,000 requests/s: p50 / p99" "$n50 / $n99 ms" "${cells[0]}" "${cells[1]}"

# Memory: 10,000 connections held open, idle before any request, and after
# one request each.
mem=()
for target in nginx-idle sqlite-idle nginx sqlite; do
  if [[ "$target" == nginx* ]]; then port=$nginx_port; else start_site "$(fresh_store sqlite)"; port=$site_port; fi
  mode=
  [[ "$target" == *-idle ]] && mode=idle
  mkfifo "$work/hold.in"
  "$load" hold "$port" 10000 $mode <"$work/hold.in" >"$work/hold.out" &
  hold_pid=$!
  exec 9>"$work/hold.in"
  for _ in $(seq 600); do [ -s "$work/hold.out" ] && break; sleep 0.1; done
  if [[ "$target" == nginx* ]]; then
    # shellcheck disable=SC2046
    mem+=("$(rss_mb $(nginx_pids)) MB")
  else
    mem+=("$(rss_mb "$site_pid") MB")
  fi
  held=$(cat "$work/hold.out")
  exec 9>&-
  wait "$hold_pid" || true
  rm -f "$work/hold.in"
  [[ "$held" == "held 10000"* ]] || echo "  ($target: $held)" >&2
done
printf '%-34s %14s %14s %14s\n' "resident, 10,000 idle connections" "${mem[0]}" "${mem[1]}" "(as SQLite)"
printf '%-34s %14s %14s %14s\n' "the same after a request each" "${mem[2]}" "${mem[3]}" "(as SQLite)"
stop_site
