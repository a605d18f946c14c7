#!/usr/bin/env bash
# Serves the web page in build-web/ on 127.0.0.1 (port 8000, or the one given) and prints
# the address to open; Ctrl+C stops it. Builds the page first (scripts/build-web.sh) when
# it has not been built, and installs python3 when it is missing.
#
#   scripts/serve-web.sh [PORT]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

port=${1:-8000}
case "$port" in
  '' | *[!0-9]*)
    echo "usage: scripts/serve-web.sh [PORT]" >&2
    exit 2
    ;;
esac
ensure_packages python3
if [ ! -f "$ROOT/build-web/index.html" ] || [ ! -f "$ROOT/build-web/quorvantel.wasm" ]; then
  "$ROOT/scripts/build-web.sh"
fi
echo "Quorvantel: open http://127.0.0.1:$port/ in a browser (Ctrl+C stops the server)"
# Debian's python3, which knows the type of .wasm files (application/wasm), as browsers
# require for them.
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$ROOT/build-web" "$port"
