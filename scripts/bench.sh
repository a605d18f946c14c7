#!/usr/bin/env bash
# Measures the program: the benchmarks of drawing and presenting a frame, then the real
# program run for 20 seconds on a private X server with a window manager, printing one
# table from that one run: the CPU shares of the program, of its X server and of a bare
# 1 ms sleep loop over the same seconds, the bytes sent to the server, memory, start-up
# and tick cadence. Builds in build-bench/. Then the web page (built into build-web/) run for
# as long in a private headless Chromium, beside the same browser showing a blank page that
# only sleeps 1 ms in a loop as the page's clock sleeps, and that page putting a small strip
# on a canvas every 20 ms: the CPU of all of each browser's processes, the page's pace, its
# first frame after navigation and the bytes of its files.
# Usage: scripts/bench.sh [SECONDS]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"
SECONDS_TO_RUN=${1:-20}

ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev xvfb openbox xdotool \
  "${WEB_TEST_PACKAGES[@]}"
BUILD="$ROOT/build-bench"
build_tree bench

# start_desktop VAR [Xvfb options...]: a private X server and openbox on it; the display
# name goes into VAR and the server's process id into VAR_SERVER.
SERVERS=()
stop_desktops() {
  local pid
  for pid in "${SERVERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop_desktops EXIT
start_desktop() {
  local var=$1
  shift
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$fifo" 2>/dev/null &
  SERVERS+=($!)
  printf -v "${var}_SERVER" '%s' "$!"
  local number
  read -r number <"$fifo"
  rm -f "$fifo"
  DISPLAY=":$number" openbox >/dev/null 2>&1 &
  SERVERS+=($!)
  printf -v "$var" ':%s' "$number"
  sleep 1  # openbox manages the screen once it has started
}

start_desktop SHARED_DISPLAY
start_desktop PLAIN_DISPLAY -extension MIT-SHM

echo "== drawing a frame, in memory =="
"$BUILD/bench/frame_bench" --benchmark_repetitions=5 --benchmark_min_time=0.5 \
  --benchmark_report_aggregates_only=true
if [ -x "$BUILD/bench/present_bench" ]; then
  echo "== composing and presenting on X11, with shared memory =="
  DISPLAY=$SHARED_DISPLAY "$BUILD/bench/present_bench" --benchmark_min_time=1
  echo "== composing and presenting on X11, without shared memory =="
  DISPLAY=$PLAIN_DISPLAY "$BUILD/bench/present_bench" --benchmark_min_time=1
fi

echo "== the program, run for $SECONDS_TO_RUN seconds =="
DISPLAY=$SHARED_DISPLAY "$BUILD/bench/quorvantel-measure" --seconds "$SECONDS_TO_RUN" \
  --server-pid "$SHARED_DISPLAY_SERVER" "$BUILD/bench/quorvantel-traced"

echo "== the web page in headless Chromium, run for $SECONDS_TO_RUN seconds =="
"$ROOT/scripts/build-web.sh" >/dev/null
# Debian's own Python, which has the WebSocket client, whatever python3 comes first on PATH.
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$ROOT/bench/web/measure_page.py" \
  --seconds "$SECONDS_TO_RUN" "$ROOT/build-web"
