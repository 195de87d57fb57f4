#!/usr/bin/env bash
# The sanitizer part of the test command: builds the unit tests and the fuzz
# targets in build-sanitize/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), runs the unit tests there (not the X display
# and gallery tests: GTK on a display keeps caches of its own), then each
# fuzz target for a short budget. The packaging tests are left out too:
# cpack would build every target of that folder first; and so are the
# end-to-end tests, whose program needs the browser helper, which this build
# leaves out.
#   tools/test_sanitizers.sh [FUZZ_SECONDS]     default 10 seconds per target
set -euo pipefail
cd "$(dirname "$0")/.."

# Every test program: a program left unbuilt here would fail as not built.
# The program itself stands beside them (its process test runs it), and so
# do quellor-site and quellor-report, which the site's tests run.
tools/sanitize_build.sh test_programs quellor-detector quellor-site quellor-report fuzzers
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -E 'x11|gallery|package|e2e'
QUELLOR_FUZZ_NO_BUILD=1 tools/fuzz.sh "${1:-10}"
