#!/usr/bin/env bash
# Installs what is missing, runs the quick check (scripts/check.sh), then builds and runs
# every test: once in build/ and once more with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/, once without a native display in
# build-no-display/ (the unit tests and the tools), and the Windows program cross-built into
# build-windows/ and run under wine, the web page built into build-web/ and run in a private
# headless Chromium, and the Debian package built into build-package/ and checked
# (scripts/check-package.sh). The window tests start a private X server and window
# manager of their own and stop them afterwards. Last, the message-core fuzzer runs for a
# minute (scripts/fuzz.sh).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CHECK_PACKAGES[@]}" \
  "${FUZZ_PACKAGES[@]}" "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}" \
  "${PACKAGE_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"

echo "== the quick check =="
"$ROOT/scripts/check.sh"

# failed_cases PRESET: what the failing tests of PRESET's last ctest run said, printed
# last, where an output cut short in its middle still shows it. For each entry that failed:
# the lines of each failure and the failing cases' names, or, where it names none (a crash,
# a timeout), the last lines it printed.
failed_cases() {
  local dir=build
  [ "$1" = default ] || dir=build-$1
  local log="$ROOT/$dir/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  echo "== what failed in $dir (the whole of it: $dir/Testing/Temporary/LastTest.log) =="
  awk '
    /^[0-9]+\/[0-9]+ Testing: / { entry = $3; n = 0; said = ""; named = 0; tail = 0; next }
    /^<end of output>$/ { ended = 1; next }
    /^Output:$/ { ended = 0; getline; next }
    /^Test Failed\.$/ {
      print "-- " entry
      if (named) printf "%s", said
      else if (n == 0) print "    (it printed nothing)"
      else for (i = (n > 10 ? n - 10 : 0); i < n; i++) print "    " last[i % 10]
      next
    }
    ended { next }
    { last[n % 10] = $0; n++ }
    / Failure$/ { said = said "    " $0 "\n"; tail = 12; next }
    /^\[  FAILED  \] / && !/ listed below/ {
      name = $0; sub(/ \([0-9]+ ms\)$/, "", name); sub(/, where GetParam\(\) = .*/, "", name)
      if (!seen[entry name]++) { said = said "    " name "\n"; named = 1 }
      tail = 0; next
    }
    tail > 0 { said = said "      " $0 "\n"; tail-- }
  ' "$log"
}

# run_tests PRESET [ctest options...]: builds the tree of PRESET in CMakePresets.json and
# runs its tests (all of them, or those the options choose).
run_tests() {
  local preset=$1
  shift
  build_tree "$preset"
  (cd "$ROOT" && ctest --preset "$preset" -j "$(nproc)" "$@") || {
    local status=$?
    failed_cases "$preset"
    return "$status"
  }
}

# In each tree the window tests go in two groups, the X11 desktops (with everything else)
# and then the Wayland compositors: side by side, the programs and the compositors'
# screenshots take the cores that each other's rests and focus changes need to be
# watched in.
echo "== tests =="
run_tests default -E '^wayland_tests_'
run_tests default -R '^wayland_tests_'
echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer =="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_tests sanitize -E '^wayland_tests_'
run_tests sanitize -R '^wayland_tests_'
unset ASAN_OPTIONS UBSAN_OPTIONS
echo "== built without a native display: the in-memory display, the tools, the unit tests =="
run_tests no-display
echo "== the Windows program, cross-built with mingw-w64, under wine =="
"$ROOT/scripts/build-windows.sh"
build_tree default --target wine_tests
"$ROOT/build/tests/wine_tests"
echo "== the web page, built with Emscripten, in headless Chromium against build/'s frames =="
"$ROOT/scripts/build-web.sh"
# Debian's own Python, which has the WebSocket client, whatever python3 comes first on PATH.
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m unittest discover -s "$ROOT/tests/web"
echo "== the Debian package: built, lintian, validators, its program run from the unpacked package =="
"$ROOT/scripts/check-package.sh"
"$ROOT/scripts/fuzz.sh" 60
