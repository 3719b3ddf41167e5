#!/usr/bin/env bash
# Builds and runs every test: a normal build, then the same suite under AddressSanitizer
# and UndefinedBehaviorSanitizer, then a short fuzzing run of the configuration and DOS
# settings readers and of the test port's request lines with the sanitizer build's fuzz targets.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)

# The normal build: GCC, warnings as errors, optimised but without debug information (nobody
# debugs a CI build, and debug information costs a third of the build's time).
cmake -S . -B build -G Ninja -DPELORUS_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300

# The sanitizer build: clang with AddressSanitizer and UndefinedBehaviorSanitizer, and with the
# fuzzers' coverage instrumentation, so that the same build also gives the fuzz targets. Line
# tables are all the sanitizers' reports need.
if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build-asan/CMakeCache.txt; then
  rm -rf build-asan  # made by another compiler: a cache cannot change its compiler
fi
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DPELORUS_SANITIZE=ON -DPELORUS_FUZZ=ON -DPELORUS_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" \
  "-DCMAKE_C_FLAGS_DEBUG=-O1 -gline-tables-only" >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600

FUZZ_BUILD="$PWD/build-asan" scripts/fuzz.sh
