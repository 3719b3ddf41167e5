#!/usr/bin/env bash
# Builds and runs every test: a normal build, then the same suite under AddressSanitizer
# and UndefinedBehaviorSanitizer, then a short fuzzing run of the configuration and DOS
# settings readers and of the test port's request lines.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DPELORUS_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300

cmake -S . -B build-asan -G Ninja -DPELORUS_SANITIZE=ON -DPELORUS_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600

if [ -x scripts/fuzz.sh ]; then
  scripts/fuzz.sh
fi
