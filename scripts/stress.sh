#!/usr/bin/env bash
# scripts/stress.sh [RUNS]: runs the window suites of an already-built build/ (its
# x11_tests_* and wayland_tests_* ctest entries) RUNS times (3 when not given) beside a CPU
# burner on every core, and prints every test that failed at least once, with how many
# times. The X11 desktops and the Wayland compositors go in two groups, as in
# scripts/test.sh, each with ctest's parallel level at the number of cores. The burners,
# the logs and the test runs themselves end with the script, however it ends; to keep the
# logs (each run's ctest output, with every failing test's own), name a folder for them in
# QUORVANTEL_STRESS_LOGS.
#
#   scripts/stress.sh 5
#   taskset -c 0,1 scripts/stress.sh 5      # as on a machine of two cores
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${1:-3}
if ! [[ $RUNS =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/stress.sh [RUNS]   (RUNS: how many times, a whole number from 1)" >&2
  exit 2
fi
if [ ! -f "$ROOT/build/CTestTestfile.cmake" ] || [ ! -x "$ROOT/build/tests/x11_tests" ]; then
  echo "scripts/stress.sh: no built build/ with the window tests; build it first:" >&2
  echo "  cmake --preset default && cmake --build --preset default" >&2
  exit 2
fi

CORES=$(nproc)
LOGS=$(mktemp -d "${TMPDIR:-/tmp}/quorvantel-stress.XXXXXX")
BURNERS=()
CTEST=""
finish() {
  local status=$?
  trap - EXIT INT TERM
  # ctest, on a signal, ends the tests it runs; they end their desktops as they go.
  if [ -n "$CTEST" ] && kill -0 "$CTEST" 2>/dev/null; then
    kill -INT "$CTEST" 2>/dev/null || true
    wait "$CTEST" 2>/dev/null || true
  fi
  if [ ${#BURNERS[@]} -gt 0 ]; then
    kill "${BURNERS[@]}" 2>/dev/null || true
    wait "${BURNERS[@]}" 2>/dev/null || true
  fi
  if [ -n "${QUORVANTEL_STRESS_LOGS:-}" ] && [ -d "$LOGS" ]; then
    mkdir -p "$QUORVANTEL_STRESS_LOGS" && cp "$LOGS"/*.log "$QUORVANTEL_STRESS_LOGS"/ 2>/dev/null ||
      echo "scripts/stress.sh: cannot keep the logs in $QUORVANTEL_STRESS_LOGS" >&2
  fi
  rm -rf "$LOGS"
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One busy loop a core, each its own process.
for _ in $(seq "$CORES"); do
  (while :; do :; done) &
  BURNERS+=($!)
done

# run_group LOG REGEX: one ctest run of the entries that REGEX names, its output in LOG.
# Its status is ignored: the failures are read from the log.
run_group() {
  (cd "$ROOT" && exec ctest --test-dir build -R "$2" -j "$CORES" --output-on-failure) \
    >"$1" 2>&1 &
  CTEST=$!
  wait "$CTEST" || true
  CTEST=""
}

# The failures in a ctest log, one line each as "entry: test", once each: the gtest cases
# that failed (from the list gtest prints at its end), and an entry that failed with none of
# them listed (a crash, a timeout) as a whole.
failures_in() {
  awk '
    match($0, /Test +#[0-9]+: [^ ]+/) {
      header = substr($0, RSTART, RLENGTH); sub(/.*: /, "", header)
      entry = header
      if ($0 ~ /\*\*\*|Failed|Timeout|Exception/ && $0 !~ /Passed/) failed[entry] = $0
      next
    }
    /^\[  FAILED  \] / && entry != "" {
      name = $0; sub(/^\[  FAILED  \] /, "", name)
      if (name ~ /^[0-9]+ tests?, listed below/) next
      sub(/, where GetParam\(\) = .*/, "", name); sub(/ \([0-9]+ ms\)$/, "", name)
      if (!seen[entry ": " name]++) { print entry ": " name; listed[entry] = 1 }
    }
    END {
      for (e in failed) if (!(e in listed)) {
        kind = failed[e]; sub(/.*\*\*\*/, "", kind); sub(/ +[0-9.]+ sec.*/, "", kind)
        print e ": the whole run (" kind ")"
      }
    }' "$1"
}

echo "stress: $RUNS runs of the window suites beside $CORES CPU burners, ctest -j $CORES"
for run in $(seq "$RUNS"); do
  start=$SECONDS
  run_group "$LOGS/x11-$run.log" '^x11_tests_'
  run_group "$LOGS/wayland-$run.log" '^wayland_tests_'
  failures_in "$LOGS/x11-$run.log" >"$LOGS/failed-$run"
  failures_in "$LOGS/wayland-$run.log" >>"$LOGS/failed-$run"
  echo "run $run of $RUNS: $(wc -l <"$LOGS/failed-$run") failed, $((SECONDS - start)) s"
done

echo
if ! cat "$LOGS"/failed-* | grep -q .; then
  echo "no test failed in $RUNS runs"
  exit 0
fi
printf '%-6s %s\n' "failed" "test (of $RUNS runs)"
cat "$LOGS"/failed-* | sort | uniq -c | sort -k1,1nr -k2 | awk '{ n = $1; $1 = ""; printf "%-6s%s\n", n, $0 }'
exit 1
