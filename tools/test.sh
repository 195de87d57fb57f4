#!/usr/bin/env bash
# Builds the project and runs every test. Installs the Debian packages it
# needs on first use.
#   --quick   the Linux build and its CTest only: no Windows builds, no
#             sanitizer build, no fuzzing (the day-to-day loop)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
case "${1:-}" in
  --quick) quick=true ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

tools/deps.sh test
cmake -S . -B build -DQUELLOR_BUILD_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
$quick && exit 0

# The Windows programs: cross-built, and the 64-bit tests run under Wine.
tools/test_windows.sh

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and a short run of every fuzz target.
tools/test_sanitizers.sh
