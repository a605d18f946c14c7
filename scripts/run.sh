#!/usr/bin/env bash
# Installs what is missing, builds into build/ everything that `cmake --install build`
# installs, and starts quorvantel on the current display.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
# The tests stay out of a tree that run.sh makes first (their packages may be missing);
# a tree that test.sh has made keeps them, so that neither rebuilds the other's work.
tests=OFF
if [ -f "$ROOT/build/CMakeCache.txt" ]; then
  tests=$(sed -n 's/^QUORVANTEL_TESTS:BOOL=//p' "$ROOT/build/CMakeCache.txt")
fi
build_tree default -DQUORVANTEL_TESTS="${tests:-OFF}"
exec "$ROOT/build/quorvantel"
