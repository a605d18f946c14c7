#!/usr/bin/env bash
# The quick check, for every change before the whole run of scripts/test.sh: formatting,
# the layers of the includes, an incremental build in build/, the unit tests, and one
# real window (the first rest's picture, and Escape ending the program) on a private X
# server under openbox. Takes well under a minute on a tree that is built already.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CHECK_PACKAGES[@]}"

echo "== formatting =="
(cd "$ROOT" && git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run -Werror)
echo "== include layers =="
"$ROOT/scripts/check-layers.sh"
echo "== build =="
build_tree default --target unit_tests --target x11_tests
echo "== unit tests =="
"$ROOT/build/tests/unit_tests" --gtest_brief=1
echo "== one real window =="
QUORVANTEL_TEST_WINDOW_MANAGER=openbox "$ROOT/build/tests/x11_tests" --gtest_brief=1 \
  --gtest_filter='ReferenceFrame.FirstRestShowsTheFrameOfOffsetZero:PersonEndsIt/ProgramEnding.*/Escape'
echo "quick check passed"
