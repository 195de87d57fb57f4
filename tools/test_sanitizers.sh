#!/usr/bin/env bash
# The sanitizer part of the test command: builds build-sanitize/ (clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, libFuzzer targets), runs
# every unit test there (not the X display tests: GTK on a display keeps
# caches of its own), then each fuzz target for a short budget.
#   tools/test_sanitizers.sh [FUZZ_SECONDS]     default 10 seconds per target
set -euo pipefail
cd "$(dirname "$0")/.."

tools/sanitize_build.sh
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -E 'x11'
QUELLOR_FUZZ_NO_BUILD=1 tools/fuzz.sh "${1:-10}"
