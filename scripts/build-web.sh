#!/usr/bin/env bash
# Builds the web page with Emscripten into build-web/: index.html, quorvantel.js,
# quorvantel.wasm and favicon.png, which together are the page, quorvantel.html, the page in
# one file that opens from a disk, and the release archive quorvantel-<version>-web.zip
# that carries them with the licence. Installs the compiler
# first when it is missing.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}"
# The favicon is drawn by the program's own code on this machine (quorvantel-icon), which
# the browser build cannot run; it takes the tool from build-icon/.
build_tree icon --target quorvantel-icon
# emcc runs its JavaScript tools with node, which finds Debian's node modules (acorn) only
# there, whichever node it is.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
build_tree web
echo "built the page in $ROOT/build-web/ (index.html, quorvantel.js, quorvantel.wasm, favicon.png)"
echo "and the page in one file, $ROOT/build-web/quorvantel.html"
echo "packed $ROOT/build-web/quorvantel-$(project_version)-web.zip"
