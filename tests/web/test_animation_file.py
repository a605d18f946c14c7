"""The animation's GIF in a real viewer: quorvantel-frame --animation's file in an <img>
of a page in a private headless Chromium. What the browser shows of it, read at moments
over two cycles, is each time one of the frames the tool draws, and the picture goes on
moving after the first cycle, so the file loops; drawn into a canvas, the image gives its
first frame, the joined one.

Needs build/quorvantel-frame (or QUORVANTEL_FRAME_TOOL); no web build.

    python3 tests/web/test_animation_file.py [-v] [unittest options]
"""

import base64
import hashlib
import os
import random
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import devtools  # noqa: E402
import harness  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
FRAME_TOOL = os.environ.get("QUORVANTEL_FRAME_TOOL", os.path.join(ROOT, "build",
                                                                  "quorvantel-frame"))
WIDTH, HEIGHT = 640, 480
# The cycle the program shows once it is running: the 500 ms rest and 201 ticks of 20 ms.
CYCLE_MS = 500 + 201 * 20
READS = 40

PAGE = """<!doctype html>
<title>cycle</title>
<link rel="icon" href="data:,">
<style>body { margin: 0 }</style>
<img id="cycle" src="cycle.gif" alt="">
"""

# The <img> drawn into a canvas: an animated image gives its first frame there (the HTML
# standard says so, and Chromium keeps to it), so the moments are read from the screen.
FIRST_FRAME = """(async () => {
  const image = document.getElementById("cycle");
  await image.decode();
  const canvas = Object.assign(document.createElement("canvas"),
                               {width: image.naturalWidth, height: image.naturalHeight});
  const context = canvas.getContext("2d");
  context.drawImage(image, 0, 0);
  const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
  return btoa(Array.from(pixels, b => String.fromCharCode(b)).join(""));
})()"""


class AnimationFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(FRAME_TOOL):
            raise unittest.SkipTest("%s is missing: build it first (scripts/run.sh)" %
                                    FRAME_TOOL)
        cls.folder = cls.enterClassContext(harness.scratch_folder())
        subprocess.run([FRAME_TOOL, "--animation", os.path.join(cls.folder, "cycle.gif")],
                       check=True)
        with open(os.path.join(cls.folder, "index.html"), "w") as f:
            f.write(PAGE)
        references = cls.enterClassContext(harness.scratch_folder())
        cls.frames = harness.ReferenceFrames(FRAME_TOOL, references)
        cls.server = cls.enterClassContext(harness.StaticServer(cls.folder))
        cls.browser = cls.enterClassContext(devtools.Browser())

    def shown(self, page):
        """The image as the browser shows it: its 640 x 480 CSS pixels of the screen."""
        shot = page.call("Page.captureScreenshot", {
            "format": "png", "clip": {"x": 0, "y": 0, "width": WIDTH, "height": HEIGHT,
                                      "scale": 1}})
        path = os.path.join(self.folder, "shown.png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        width, height, pixels = harness.read_png(path)
        os.remove(path)
        self.assertEqual((width, height), (WIDTH, HEIGHT))
        return pixels

    def test_what_the_browser_shows_is_each_time_a_frame_and_it_loops(self):
        # Evenly spaced over two cycles from a random start, so that every part of the
        # cycle is read in some run; the seed is in any failure.
        seed = random.randrange(1 << 32)
        phase = random.Random(seed).uniform(0, 2 * CYCLE_MS / READS)
        page = self.browser.new_page()
        try:
            page.navigate(self.server.url("index.html"))
            self.assertEqual(page.evaluate(
                "[document.images[0].naturalWidth, document.images[0].naturalHeight]"),
                [WIDTH, HEIGHT])
            start = time.monotonic()
            shown = []
            for i in range(READS):
                moment = start + (phase + i * 2 * CYCLE_MS / READS) / 1000
                time.sleep(max(0, moment - time.monotonic()))
                at = (time.monotonic() - start) * 1000
                pixels = self.shown(page)
                offset = self.frames.digests.get(hashlib.sha256(pixels).hexdigest())
                if offset is None:
                    self.fail("what the browser shows %.0f ms after the load (seed %d) is no "
                              "frame; %s" % (at, seed, self.nearest(pixels)))
                shown.append((at, offset))
            first = base64.b64decode(page.evaluate(FIRST_FRAME))
            self.assertEqual(page.console_errors(), [])
        finally:
            page.close()
        print("frames shown (ms after the load:offset): %s" %
              " ".join("%.0f:%d" % s for s in shown), file=sys.stderr)
        self.assertTrue(first == self.frames.pixels[0],
                        "drawn into a canvas: " + self.nearest(first))
        # The running cycle moves the halves by halves of a pixel, which draw their even
        # neighbour's frame: only the even frames are in it.
        self.assertEqual([s for s in shown if s[1] % 2], [], "odd frames (seed %d)" % seed)
        # The picture moves in the second cycle too: a file that did not loop would stay
        # on its last frame.
        later = {offset for at, offset in shown if at > CYCLE_MS + 100}
        self.assertGreater(len(later), 3, "frames shown after the first cycle (seed %d): %s"
                           % (seed, sorted(later)))

    def nearest(self, pixels):
        """The frame closest to an RGBA picture of 640 x 480, and how many pixels differ."""
        def differing(offset):
            reference = self.frames.pixels[offset]
            return sum(1 for i in range(0, len(reference), 4)
                       if pixels[i:i + 4] != reference[i:i + 4])
        offset = min(harness.OFFSETS, key=differing)
        return "nearest is frame %d, %d pixels differ" % (offset, differing(offset))


if __name__ == "__main__":
    unittest.main()
