#!/usr/bin/env bash
# The survey at a game's scale, on each store in one run: N synthetic
# submissions (default 1,000,000, twelve months up to the last one) written
# as quellor-site keeps them; the survey counted afresh from all of them
# (quellor-site survey --rebuild, three times); quellor-site serving the
# results page (wrk, 2 threads, 16 keep-alive connections); and one real
# submission of the tool, the first of the current month, until that
# month's page shows it. Goals beside each figure. Prints one table.
#   bench/site/survey_bench.sh [BUILD_DIR] [SUBMISSIONS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
submissions=${2:-1000000}

tools/deps.sh bench
cmake --build "$build" -j"$(nproc)" --target quellor-site quellor-report quellor-survey-generate >/dev/null
site=$build/site/quellor-site

work=$(mktemp -d)
pg_dir=/tmp/quellor-survey-bench-pg-$$
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  tests/site/postgres_cluster.sh stop "$pg_dir" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

secret=$(python3 -c 'import secrets, string
print("".join(secrets.choice(string.ascii_letters + string.digits) for _ in range(32)))')
export QUELLOR_SIGNING_SECRET=$secret QUELLOR_MACHINE_KEY=bench-machine-key-of-thirty-two-bytes
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
now() { date +%s.%N; }
elapsed() { python3 -c "print(f'{$2 - $1:.2f}')"; }
first_month=$(date -u -d "$(date -u +%Y-%m-01) -12 months" +%Y-%m)
this_month=$(date -u +%Y-%m)

pg_uri=$(tests/site/postgres_cluster.sh start "$pg_dir")
rows=()
for store in "sqlite:$work/site.db" "$pg_uri"; do
  name=SQLite
  [[ $store == sqlite:* ]] || name=PostgreSQL
  port=$(free_port)
  export QUELLOR_SITE_ROOT=http://127.0.0.1:$port/game/

  start=$(now)
  "$build/tools/survey/quellor-survey-generate" --count "$submissions" --first-month "$first_month" --months 12 \
    --store "$store" >"$work/generate.log"
  generate=$(elapsed "$start" "$(now)")

  rebuilds=()
  for _ in 1 2 3; do
    rebuilds+=("$("$site" survey --rebuild --store "$store" | sed -E 's/.* in ([0-9.]+) s$/\1/')")
  done

  "$site" serve --listen "127.0.0.1:$port" --store "$store" --no-access-log --rate-limit 0 \
    >"$work/serve.log" 2>&1 &
  pids+=($!)
  page=http://127.0.0.1:$port/game/survey/
  until [ "$(curl -s -o /dev/null -w '%{http_code}' "$page")" = 200 ]; do sleep 0.05; done

  wrk -t2 -c16 -d10s --latency "$page" >"$work/wrk.txt"
  p50=$(awk '$1 == "50%" { print $2 }' "$work/wrk.txt")
  p99=$(awk '$1 == "99%" { print $2 }' "$work/wrk.txt")
  rate=$(awk '/^Requests\/sec/ { printf "%d", $2 }' "$work/wrk.txt")
  bytes=$(curl -s "$page" | wc -c)

  # The tool's own request for its sample report: stored, then counted and
  # published on the next round of the survey's thread.
  target=$("$build/app/quellor-report" --report tools/sample-report.json --phone 13800138000 \
    --email survey-bench@example.cn --random-number 1)
  start=$(now)
  [ "$(curl -s -o /dev/null -w '%{http_code}' "$target")" = 302 ] || { echo "the submission was refused" >&2; exit 1; }
  until [ "$(curl -s -o /dev/null -w '%{http_code}' "$page$this_month/")" = 200 ]; do sleep 0.01; done
  current=$(elapsed "$start" "$(now)")

  kill "${pids[-1]}"
  wait "${pids[-1]}" 2>/dev/null || true
  unset 'pids[-1]'
  rows+=("$(printf '%-10s | %12s | %-18s | %9s | %8s | %8s | %7s | %6s KB' "$name" "$generate s" \
    "${rebuilds[*]} s" "$current s" "$p50" "$p99" "$rate" "$((bytes / 1024))")")
done

echo
echo "survey over $submissions submissions ($first_month to $this_month), on $(nproc) processors"
printf '%-10s | %12s | %-18s | %9s | %8s | %8s | %7s | %9s\n' store generated "rebuilt (3 runs)" \
  "new month" "page p50" "page p99" "pages/s" "page size"
printf '%-10s | %12s | %-18s | %9s | %8s | %8s | %7s | %9s\n' goal "" "<= 5 s" "<= 60 s" "" "<= 50ms" "" ""
for row in "${rows[@]}"; do echo "$row"; done
