#!/usr/bin/env bash
# Cross-builds the Windows program with mingw-w64 into build-windows/: quorvantel.exe,
# which needs nothing beside itself, the release archive
# quorvantel-<version>-windows-x64.zip that carries it, and the check programs the tests
# run under wine. Installs the compilers first when they are missing.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_BUILD_PACKAGES[@]}"
# The icon is drawn by the program's own code on this machine (quorvantel-icon), which
# the cross build cannot run; it takes the icon file from build-icon/.
build_tree icon --target quorvantel-windows-icon
build_tree windows
echo "built $ROOT/build-windows/quorvantel.exe"
version=$(project_version)
echo "packed $ROOT/build-windows/quorvantel-$version-windows-x64.zip"
