#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in build/ and once more with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/. The window tests
# start a private X server and window manager of their own and stop them afterwards. Last,
# the message-core fuzzer runs for a minute (scripts/fuzz.sh).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

run_tests() {
  local dir=$1
  shift
  build_tree "$dir" "$@"
  (cd "$dir" && ctest --output-on-failure -j "$(nproc)")
}

echo "== tests =="
run_tests "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANTEL_TESTS=ON
echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_tests "$ROOT/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DQUORVANTEL_SANITIZE=ON \
  -DQUORVANTEL_TESTS=ON
"$ROOT/scripts/fuzz.sh" 60
