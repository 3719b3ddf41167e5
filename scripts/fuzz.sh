#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (under the sanitizers) and runs each for a
# bounded time (25 seconds, less for the small readers) on a copy of its seed corpus; a crash,
# leak or hang fails the run. FUZZ_SECONDS sets one time for every target. Targets: the
# configuration reader, the DOS settings reader and the test port's request lines; the whole
# CI run stays within its time with all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# FUZZ_BUILD names a build folder configured with PELORUS_FUZZ=ON (test.sh passes its sanitizer
# build); without it the script configures a build of its own.
build="${FUZZ_BUILD:-$root/build-fuzz}"
# Seconds per target, unless FUZZ_SECONDS says otherwise.
declare -A target_seconds=([dossettings_fuzz]=20)
default_seconds=25
jobs=${FUZZ_JOBS:-4}

if [ -z "${FUZZ_BUILD:-}" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DPELORUS_FUZZ=ON -DPELORUS_SANITIZE=ON \
    -DPELORUS_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=()
for src in "$root"/fuzz/*.cpp; do
  [ -e "$src" ] || continue
  targets+=("$(basename "$src" .cpp)")
done
if ((${#targets[@]} == 0)); then
  echo "fuzz: no targets" >&2
  exit 0
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  # Seeds live in fuzz/corpus/<target> or fuzz/corpus/<first word of the target>.
  seeds="$root/fuzz/corpus/$target"
  [ -d "$seeds" ] || seeds="$root/fuzz/corpus/${target%%_*}"
  seconds=${FUZZ_SECONDS:-${target_seconds[$target]:-$default_seconds}}
  work=$(mktemp -d "/tmp/pelorus-$target-XXXXXX")
  mkdir "$work/corpus"
  if [ -d "$seeds" ]; then cp -r "$seeds"/. "$work/corpus"/; fi
  echo "fuzz: $target for ${seconds}s" >&2
  # The port's target paints: fontconfig's configuration, kept for the process, is no leak.
  if ! (cd "$work" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        LSAN_OPTIONS=suppressions="$root/tests/lsan-fontconfig.supp" \
        "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$work/" "$work/corpus" >"$work/log.txt" 2>&1); then
    echo "fuzz: $target failed; artifacts and log in $work" >&2
    tail -n 40 "$work/log.txt" >&2
    status=1
  else
    tail -n 2 "$work/log.txt" >&2
    rm -rf "$work"
  fi
done
exit $status
