#!/usr/bin/env bash
# Serves the web page in build-web/ on 127.0.0.1 (port 8000, or the one given; 0 for any
# free one) and prints the address to open; Ctrl+C stops it. Builds the page first (scripts/build-web.sh) when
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
# Debian's python3, which knows the type of .wasm files (application/wasm), as browsers
# want it. Port 0 takes a free one; the address printed is the one bound.
exec /usr/bin/python3 - "$ROOT/build-web" "$port" <<'PYTHON'
import functools
import http.server
import sys

folder, port = sys.argv[1], int(sys.argv[2])
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
except OSError as error:
    sys.exit("serve-web.sh: cannot serve on 127.0.0.1 port %d: %s" % (port, error.strerror))
print("Quorvantel: open http://127.0.0.1:%d/ in a browser (Ctrl+C stops the server)"
      % server.server_address[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PYTHON
