#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts quorvantel on the current display.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
build_tree "$ROOT/build" -DCMAKE_BUILD_TYPE=Release -DQUORVANTEL_TESTS=OFF
exec "$ROOT/build/quorvantel"
