#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS]: builds the message-core fuzzer with clang in build-fuzz/ and
# runs it for SECONDS (60 by default) on every core. Its corpus grows in build-fuzz/corpus
# from the seeds in fuzz/seeds. A crash, a hang or a leak fails the script and names the
# input that reproduces it, kept in build-fuzz/artifacts/; otherwise nothing is left there.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS]  (a whole number of seconds, at least 1)" >&2
  exit 2
fi

ensure_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

BUILD=$ROOT/build-fuzz
build_tree fuzz --target message_core_fuzzer

artifacts=$BUILD/artifacts
logs=$BUILD/logs
rm -rf "$artifacts" "$logs"
mkdir -p "$artifacts" "$logs" "$BUILD/corpus"
jobs=$(nproc)

# Every job adds to the corpus; once it is large, it is cut down to the inputs that each
# reach something the others do not, so that loading it stays quick from run to run.
if [ "$(find "$BUILD/corpus" -type f | wc -l)" -gt 4000 ]; then
  rm -rf "$BUILD/corpus-merged" && mkdir "$BUILD/corpus-merged"
  (cd "$logs" && "$BUILD/fuzz/message_core_fuzzer" -merge=1 -timeout=10 "$BUILD/corpus-merged" \
    "$BUILD/corpus") >"$logs/merge.log" 2>&1 ||
    { echo "Cutting down the corpus failed; see $logs/merge.log." >&2; exit 1; }
  rm -rf "$BUILD/corpus" && mv "$BUILD/corpus-merged" "$BUILD/corpus"
fi

echo "== fuzzing the message core for ${seconds} s in ${jobs} jobs =="
status=0
# One independent fuzzing process per core, all sharing the corpus; each writes its log to
# logs/ and stops after the given time or at its first failure.
(cd "$logs" &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$BUILD/fuzz/message_core_fuzzer" -jobs="$jobs" -workers="$jobs" -max_total_time="$seconds" \
  -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" "$BUILD/corpus" \
  "$ROOT/fuzz/seeds") >"$logs/supervisor.log" 2>&1 || status=$?

executions=$(sed -n -E 's/^Done ([0-9]+) runs.*/\1/p' "$logs"/fuzz-*.log | awk '{ n += $1 } END { print n + 0 }')
echo "$executions executions in ${seconds} s; corpus: $(find "$BUILD/corpus" -type f | wc -l) inputs"
reproducers=$(find "$artifacts" -type f)
if [ "$status" -ne 0 ] || [ -n "$reproducers" ]; then
  grep -h -m 1 -E 'message core rule broken|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' \
    "$logs"/*.log | head -n 1 >&2 || true
  echo "The fuzzer found a fault (status $status); the logs are in $logs/." >&2
  for reproducer in $reproducers; do
    echo "reproducer: $reproducer" >&2
    echo "  run it again: $BUILD/fuzz/message_core_fuzzer $reproducer" >&2
  done
  exit 1
fi
rmdir "$artifacts"
echo "no fault found"
