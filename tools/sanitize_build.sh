#!/usr/bin/env bash
# Configures and builds build-sanitize/: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the libFuzzer targets. Arguments are the
# targets to build (all by default).
#   tools/sanitize_build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-sanitize
CC=clang CXX=clang++ cmake -S . -B "$build" \
  -DQUELLOR_SANITIZE=ON -DQUELLOR_FUZZ=ON -DQUELLOR_BUILD_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=None "-DCMAKE_C_FLAGS=-O1 -g1" "-DCMAKE_CXX_FLAGS=-O1 -g1" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
