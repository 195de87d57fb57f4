#!/usr/bin/env bash
# Fills a SQLite store with the generator's submissions, serves it with
# quellor-site and runs survey_browser_test.mjs against it. playwright-core
# comes from npm at the version package-lock.json pins, into the build
# folder; Debian's chromium drives the pages. Screenshots go to
# BUILD_DIR/survey-screenshots.
#   run_browser_test.sh BUILD_DIR SOURCE_DIR [SUBMISSIONS]
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
submissions=${3:-6000}
here=$source_dir/tests/survey/browser

command -v chromium >/dev/null || { echo "chromium is not installed (tools/deps.sh test installs it)" >&2; exit 77; }
command -v npm >/dev/null || { echo "npm is not installed (tools/deps.sh test installs it)" >&2; exit 77; }
modules=$build/survey-browser
if ! cmp -s "$here/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules/playwright-core" ]; then
  mkdir -p "$modules"
  cp "$here/package.json" "$here/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

work=$(mktemp -d)
server=
cleanup() {
  [ -z "$server" ] || { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export QUELLOR_SITE_ROOT=http://127.0.0.1:$port/game/
export QUELLOR_SIGNING_SECRET=SurveyBrowserTestSecret012345678
export QUELLOR_MACHINE_KEY=the-survey-browser-test-machine-key
"$build/tools/survey/quellor-survey-generate" --count "$submissions" --seed 29 --first-month 2026-01 --months 6 \
  --store "sqlite:$work/site.db" --truth "$work/truth.jsonl" --personal "$work/personal.txt" >/dev/null
"$build/site/quellor-site" serve --listen "127.0.0.1:$port" --store "sqlite:$work/site.db" --no-access-log \
  --rate-limit 0 >"$work/serve.log" 2>&1 &
server=$!
survey=${QUELLOR_SITE_ROOT}survey/
# The survey answers 503 until it has counted the store.
for _ in $(seq 600); do
  [ "$(curl -s -o /dev/null -w '%{http_code}' "$survey")" = 200 ] && break
  kill -0 "$server" 2>/dev/null || { cat "$work/serve.log" >&2; exit 1; }
  sleep 0.1
done
# Beside its node_modules: an ES module finds packages from where it lies.
cp "$here/survey_browser_test.mjs" "$modules/"
node "$modules/survey_browser_test.mjs" "$survey" "$work/truth.jsonl" "$work/personal.txt" "$build/survey-screenshots"
