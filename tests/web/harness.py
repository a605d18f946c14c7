"""What the web tests stand on besides the browser: a scratch folder, a static server on
127.0.0.1 and the reference frames that quorvantel-frame draws."""

import concurrent.futures
import contextlib
import functools
import hashlib
import http.server
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import urllib.parse
import zlib

# The offsets the animation shows, from joined to apart.
OFFSETS = range(0, 101)


@contextlib.contextmanager
def scratch_folder(prefix="quorvantel-web-"):
    """A new folder in the temporary folder, removed with all it holds afterwards."""
    path = tempfile.mkdtemp(prefix=prefix)
    try:
        yield path
    finally:
        shutil.rmtree(path, ignore_errors=True)


# Scripts to put into a page as it is served, for a browser whose driver cannot run a
# script before the page's own (WebKitWebDriver): a page asked for with
# ?quorvantel-inject=KEY gets INJECTED[KEY] at the start of its head.
INJECTED = {}


def inject_into_html(text, injection):
    """The HTML TEXT with INJECTION put in right after its <head>, before any script, or
    right after its doctype where it writes no <head>."""
    at = text.find("<head>")
    if at >= 0:
        at += len("<head>")
    else:
        doctype = text.lower().find("<!doctype html>")
        at = doctype + len("<!doctype html>") if doctype >= 0 else 0
    return text[:at] + "\n" + injection + text[at:]


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".webmanifest": "application/manifest+json",
                             ".wasm": "application/wasm"})

    def do_GET(self):
        parts = urllib.parse.urlsplit(self.path)
        name = parts.path.lstrip("/")
        self.server.requested.append(name)
        key = urllib.parse.parse_qs(parts.query).get("quorvantel-inject", [None])[0]
        if name in self.server.missing:
            self.send_error(404)
        elif name in self.server.cut or (key and name.endswith(".html")):
            with open(os.path.join(self.directory, name), "rb") as f:
                body = f.read()
            if name in self.server.cut:
                body = body[:len(body) // 2]
            else:
                body = inject_into_html(body.decode("utf-8"),
                                        INJECTED.get(int(key), "")).encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(name))
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        else:
            super().do_GET()

    # Every load fetches the files afresh, as a first visit does.
    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *arguments):
        pass


class _Server(http.server.ThreadingHTTPServer):
    # A browser that drops a connection half way (a page closed while it loads) is no
    # fault of the server's.
    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class StaticServer:
    """Serves the files of one folder on 127.0.0.1, on a port that was free; the names in
    `missing` are answered as not found, and those in `cut` with their first half only."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self._server = _Server(("127.0.0.1", 0), handler)
        self._server.daemon_threads = True
        self._server.missing = self.missing = set()
        self._server.cut = self.cut = set()
        # The path of every request, in order.
        self._server.requested = self.requested = []
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def url(self, path=""):
        return "http://127.0.0.1:%d/%s" % (self._server.server_address[1], path)

    def close(self):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


def _add_bytes(a, b, size):
    """Adds two rows of SIZE bytes byte by byte, modulo 256, in one go."""
    low = int.from_bytes(b"\x7f" * size, "big")
    high = int.from_bytes(b"\x80" * size, "big")
    x, y = int.from_bytes(a, "big"), int.from_bytes(b, "big")
    return (((x & low) + (y & low)) ^ ((x ^ y) & high)).to_bytes(size, "big")


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """The width, height and RGBA pixels (alpha 255) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG file" % path)
    position, compressed, header = 8, [], None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed.append(body)
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: only 8-bit RGB or RGBA, not interlaced, is read" % path)
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(b"".join(compressed))
    rows, previous = [], bytes(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            line = bytearray(_add_bytes(line, previous, stride))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                left, corner = (line[i - channels], previous[i - channels]) if i >= channels \
                    else (0, 0)
                line[i] = (line[i] + _paeth(left, previous[i], corner)) & 255
        elif kind != 0:
            raise ValueError("%s: unknown row filter %d" % (path, kind))
        previous = bytes(line)
        rows.append(previous)
    pixels = b"".join(rows)
    if channels == 3:
        rgba = bytearray(width * height * 4)
        for c in range(3):
            rgba[c::4] = pixels[c::3]
        rgba[3::4] = b"\xff" * (width * height)
        pixels = bytes(rgba)
    return width, height, pixels


class ReferenceFrames:
    """Every frame the animation shows, as quorvantel-frame draws it: RGBA pixels with
    alpha 255, as a canvas gives them back."""

    def __init__(self, frame_tool, folder, size=(640, 480)):
        self.width, self.height = size

        def draw(offset):
            path = os.path.join(folder, "frame-%d.png" % offset)
            subprocess.run([frame_tool, "--size", "%dx%d" % size, str(offset), path],
                           check=True)
            width, height, pixels = read_png(path)
            os.remove(path)
            if (width, height) != size:
                raise ValueError("quorvantel-frame drew %dx%d, not %dx%d" %
                                 (width, height, *size))
            return offset, pixels

        # The tool's runs overlap with the reading of the pictures before.
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            self.pixels = dict(pool.map(draw, OFFSETS))
        self.digests = {hashlib.sha256(p).hexdigest(): n for n, p in self.pixels.items()}
        if len(self.digests) != len(OFFSETS):
            raise ValueError("two offsets draw the same frame")

    def row(self, offset, y):
        return self.pixels[offset][y * self.width * 4:(y + 1) * self.width * 4]

    def telling_row(self):
        """A row that is different in every frame, which tells each frame's offset."""
        for y in range(self.height // 2, self.height):
            if len({self.row(n, y) for n in OFFSETS}) == len(OFFSETS):
                return y
        raise ValueError("no row tells every offset apart")

    def colours(self, offset=0):
        """The colours of one frame, as 32-bit little-endian RGBA words."""
        pixels = self.pixels[offset]
        return set(struct.unpack("<%dI" % (len(pixels) // 4), pixels))


def runs(row):
    """A row of RGBA pixels as runs: [colour, length, colour, length, ...], with colours
    as 32-bit little-endian words, the form in which the page reports a row."""
    words = struct.unpack("<%dI" % (len(row) // 4), row)
    result = []
    for word in words:
        if result and result[-2] == word:
            result[-1] += 1
        else:
            result += [word, 1]
    return result
