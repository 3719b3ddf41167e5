#!/usr/bin/env bash
# Builds Pelorus if needed and runs it. Without a display host it runs headless, reading
# test-port requests (one JSON object per line) on standard input.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh" >&2
cmake -S "$here" -B "$here/build" -G Ninja >/dev/null
cmake --build "$here/build" -j "$(nproc)" --target pelorus >&2
exec "$here/build/pelorus" "$@"
