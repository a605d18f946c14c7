#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts quorvantel on the current display.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
# The tests stay out of a tree that run.sh makes first (their packages may be missing);
# a tree that test.sh has made is built as it is, so that neither rebuilds the other's work.
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
[ -f "$ROOT/build/CMakeCache.txt" ] || options+=(-DQUORVANTEL_TESTS=OFF)
build_tree "$ROOT/build" "${options[@]}" --target quorvantel
exec "$ROOT/build/quorvantel"
