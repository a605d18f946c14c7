#!/usr/bin/env bash
# Installs what is missing (the cross-compilers and wine), cross-builds the Windows program
# with scripts/build-windows.sh and starts build-windows/quorvantel.exe under wine on the
# current display. Wine keeps its configuration in ~/.wine (or $WINEPREFIX), made on the
# first start without offering its .NET and HTML add-ons, which the program does not use.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_RUN_PACKAGES[@]}"
"$ROOT/scripts/build-windows.sh"
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$ROOT/build-windows/quorvantel.exe"
