#!/usr/bin/env bash
# The sanitizer part of the test command: builds the unit tests and the fuzz
# targets in build-sanitize/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), runs the unit tests there (not the X display
# and gallery tests: GTK on a display keeps caches of its own), then each
# fuzz target for a short budget.
#   tools/test_sanitizers.sh [FUZZ_SECONDS]     default 10 seconds per target
set -euo pipefail
cd "$(dirname "$0")/.."

# Every test program: a program left unbuilt here would fail as not built.
tools/sanitize_build.sh test_programs fuzzers
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -E 'x11|gallery'
QUELLOR_FUZZ_NO_BUILD=1 tools/fuzz.sh "${1:-10}"
