#!/usr/bin/env bash
# The long versions of the window tests, in the release build on a private desktop that the
# test binary starts for itself: the program left running for ten minutes, a larger input
# storm, and a run under the memory checker. Each prints its figures. The length of the run
# and the size of the storm can be set:
#   QUORVANTEL_LONG_RUN_SECONDS=600 QUORVANTEL_STORM_EVENTS=100000 scripts/soak.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
# The same tree as test.sh, so that neither rebuilds the other's work.
build_tree default --target x11_tests

export QUORVANTEL_LONG_RUN_SECONDS=${QUORVANTEL_LONG_RUN_SECONDS:-600}
export QUORVANTEL_STORM_EVENTS=${QUORVANTEL_STORM_EVENTS:-100000}
echo "== soak: a ${QUORVANTEL_LONG_RUN_SECONDS} s run, a storm of ${QUORVANTEL_STORM_EVENTS} events =="
start=$(date +%s)
status=0
"$ROOT/build/tests/x11_tests" --gtest_filter='Storm.*:LongRun.*:MemoryChecker.*' || status=$?
echo "== soak took $(($(date +%s) - start)) s, status $status =="
exit "$status"
