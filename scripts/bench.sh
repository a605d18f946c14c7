#!/usr/bin/env bash
# Measures the program: the benchmarks of drawing and presenting a frame, then the real
# program run for 20 seconds on a private X server with a window manager, printing one
# table from that one run: the CPU shares of the program, of its X server, of a bare 1 ms
# sleep loop, of the poll floor (a client that only waits on its connection to the same
# server 1 ms at a time) and of the drawing floor (a minimal client presenting a tick's
# rectangles with XShmPutImage at the program's pace, on an X server of its own, which is
# measured too) over the same seconds, the bytes sent to the server, memory, start-up and
# tick cadence; then the same table of a run on Wayland, natively, under a private
# headless sway (the compositor in the X server's place, the drawing floor presenting
# with wl_shm damage and commit under a second sway of its own). Builds in build-bench/. Then the
# web page (built into build-web/) run for as long in a private headless Chromium, beside
# the same browser showing a blank page that only sleeps 1 ms in a loop as the page's clock
# sleeps, and that page putting a small strip on a canvas every 20 ms: the CPU of all of
# each browser's processes, the page's pace beside that of a bare page putting the strip
# from a 20 ms timer (the pace floor), its first frame after navigation and the bytes of
# its files; then the page's CPU and pace in headless Firefox ESR and in WebKitGTK, each
# beside that engine's own floor, drawing floor and pace floor.
# Usage: scripts/bench.sh [SECONDS]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"
SECONDS_TO_RUN=${1:-20}

ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev xvfb openbox xdotool sway wtype \
  "${WEB_TEST_PACKAGES[@]}"
BUILD="$ROOT/build-bench"
build_tree bench

# start_desktop VAR [Xvfb options...]: a private X server and openbox on it; the display
# name goes into VAR and the server's process id into VAR_SERVER.
SERVERS=()
SWAY_FOLDERS=()
stop_desktops() {
  local pid folder
  for pid in "${SERVERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for folder in "${SWAY_FOLDERS[@]}"; do rm -rf "$folder"; done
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
start_desktop FLOOR_DISPLAY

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
  --server-pid "$SHARED_DISPLAY_SERVER" --poll-floor "$BUILD/bench/poll_floor" \
  --drawing-floor "$BUILD/bench/x11_drawing_floor" --drawing-server-pid "$FLOOR_DISPLAY_SERVER" \
  --drawing-env "DISPLAY=$FLOOR_DISPLAY" "$BUILD/bench/quorvantel-traced"

# start_sway VAR: sway 1.7 on its headless backend with the pixman renderer, at the X
# server's screen size, in a runtime folder of its own that goes afterwards. sway refuses
# to run as root, so as root it runs as nobody, who owns the folder; root's clients still
# connect. Sets VAR_FOLDER, VAR_SOCKET and VAR_PID.
start_sway() {
  local var=$1 folder socket pid
  folder=$(mktemp -d /tmp/quorvantel-bench-sway-XXXXXX)
  SWAY_FOLDERS+=("$folder")
  echo "output HEADLESS-1 mode 1280x1024 position 0 0 scale 1" >"$folder/config"
  local as=()
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$folder"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SWAYSOCK HOME="$folder" \
    XDG_RUNTIME_DIR="$folder" XDG_CONFIG_HOME="$folder" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    "${as[@]}" sway --config "$folder/config" >/dev/null 2>&1 &
  pid=$!
  SERVERS+=("$pid")
  local tries
  for tries in $(seq 100); do
    socket=$(cd "$folder" && find . -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n')
    if [ -n "$socket" ]; then
      printf -v "${var}_FOLDER" '%s' "$folder"
      printf -v "${var}_SOCKET" '%s' "$socket"
      printf -v "${var}_PID" '%s' "$pid"
      return 0
    fi
    sleep 0.1
  done
  echo "sway did not start" >&2
  exit 1
}

echo "== the program on Wayland under sway (headless), run for $SECONDS_TO_RUN seconds =="
start_sway SWAY
start_sway FLOOR_SWAY
env -u DISPLAY XDG_RUNTIME_DIR="$SWAY_FOLDER" WAYLAND_DISPLAY="$SWAY_SOCKET" \
  "$BUILD/bench/quorvantel-measure" --seconds "$SECONDS_TO_RUN" --server-pid "$SWAY_PID" \
  --poll-floor "$BUILD/bench/poll_floor" --drawing-floor "$BUILD/bench/wayland_drawing_floor" \
  --drawing-server-pid "$FLOOR_SWAY_PID" --drawing-env "XDG_RUNTIME_DIR=$FLOOR_SWAY_FOLDER" \
  --drawing-env "WAYLAND_DISPLAY=$FLOOR_SWAY_SOCKET" "$BUILD/bench/quorvantel-traced"

echo "== the web page in headless Chromium, then Firefox ESR and WebKitGTK, each run for $SECONDS_TO_RUN seconds =="
"$ROOT/scripts/build-web.sh" >/dev/null
# Debian's own Python, which has the WebSocket client, whatever python3 comes first on PATH.
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$ROOT/bench/web/measure_page.py" \
  --seconds "$SECONDS_TO_RUN" "$ROOT/build-web"
