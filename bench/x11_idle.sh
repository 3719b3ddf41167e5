#!/usr/bin/env bash
# Pelorus and tint2 side by side on one Xvfb with openbox, both idle: resident memory and
# voluntary wake-ups (context switches) per minute. Not part of CI: it takes a minute and more.
#
#   bench/x11_idle.sh [BUILD_DIR] [SECONDS]      (defaults: build, 60)
#
# Each program gets a few seconds to settle after its windows appear; then the voluntary
# context switches of all its threads are counted over SECONDS, and VmRSS and Pss are read at
# the end (Pss shares the pages of libraries both programs map between them).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
seconds="${2:-60}"
pelorus="$build/pelorus"
for tool in Xvfb openbox tint2 xprop xdotool; do
  command -v "$tool" >/dev/null || { echo "x11_idle: $tool is not installed (scripts/deps.sh)" >&2; exit 1; }
done
[ -x "$pelorus" ] || { echo "x11_idle: no $pelorus (build it first)" >&2; exit 1; }

work="$(mktemp -d /tmp/pelorus-idle-XXXXXX)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A bounded wait for a condition, checked every 50 ms.
wait_for() {
  local what="$1" tries=200
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || { echo "x11_idle: $what did not happen" >&2; exit 1; }
    sleep 0.05
  done
}

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
wait_for "Xvfb's start" grep -q . "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_for "openbox's start" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

mkdir -p "$work/C/PELORUS"
printf '#\r\n# Pelorus 2.05\r\n#\r\n' >"$work/C/PELORUS/PELORUS2.INI"
tint2 >/dev/null 2>&1 &
tint2_pid=$!
pids+=($tint2_pid)
# The bar's own print spooler: without a CUPS server the program would sit in its start-up's
# "Unable to start print spooler!" box instead of the bar.
PELORUS_SPOOLER=headless PELORUS_DRIVES="C=$work/C" "$pelorus" >/dev/null 2>"$work/pelorus.err" &
pelorus_pid=$!
pids+=($pelorus_pid)
wait_for "tint2's window" xdotool search --class tint2
# The bar is up once a window of the program is a dock (a message box is not).
bar_up() {
  local w
  for w in $(xdotool search --class pelorus); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DOCK && return 0
  done
  return 1
}
wait_for "the bar" bar_up
sleep 5

switches() {
  local total=0 n
  for t in /proc/"$1"/task/*/status; do
    n=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t")
    total=$((total + n))
  done
  echo "$total"
}
field() { awk -v k="$2:" '$1 == k {print $2}' "$1"; }

t0=$(switches "$tint2_pid")
p0=$(switches "$pelorus_pid")
sleep "$seconds"
t1=$(switches "$tint2_pid")
p1=$(switches "$pelorus_pid")

report() {
  local name="$1" pid="$2" before="$3" after="$4"
  local rss pss threads
  rss=$(field /proc/"$pid"/status VmRSS)
  pss=$(field /proc/"$pid"/smaps_rollup Pss)
  threads=$(ls /proc/"$pid"/task | wc -l)
  awk -v n="$name" -v r="$rss" -v p="$pss" -v w="$((after - before))" -v s="$seconds" -v t="$threads" \
    'BEGIN { printf "%-8s  VmRSS %6.1f MB  Pss %6.1f MB  threads %d  wake-ups %d in %d s (%.1f a minute)\n", n, r / 1024, p / 1024, t, w, s, w * 60 / s }'
}
echo "Xvfb 1024x768 with openbox, both idle for $seconds s:"
report tint2 "$tint2_pid" "$t0" "$t1"
report pelorus "$pelorus_pid" "$p0" "$p1"
