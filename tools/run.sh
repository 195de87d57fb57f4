#!/usr/bin/env bash
# Builds the tool and runs it. Installs the Debian packages it needs on first use.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh build
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
echo "The tool is not assembled yet; the build succeeded."
