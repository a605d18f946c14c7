"""The page's zoom: the device pixel ratio changed while the program runs, as the browser's
zoom or a move to a monitor of another density changes it.

In the first rest and again while the halves move, the ratio goes from 1 to 2 and back
(Emulation.setDeviceMetricsOverride). Soon after each change (from the page's moment just
before the test asks for it; the time it took is printed) the canvas's backing store is of
the new size and shows the frame of that moment: at 2, 1280 x 960 with each picture pixel
an exact 2 x 2 block; back at 1, 640 x 480 exactly.

    python3 tests/web/test_zoom.py [-v]
"""

import base64
import hashlib
import json
import os
import sys
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import devtools  # noqa: E402
import harness  # noqa: E402
import page_suite  # noqa: E402

WIDTH, HEIGHT = 640, 480
VIEWPORT = (1024, 768)
# How soon the backing store must follow a change, and how long it is waited for at most.
# The page follows in 7 to 55 ms on a shared machine (the first change to 2 takes longest,
# with the device buffer's first allocation); a page that waited out the rest's half
# second before it looked would take more than 500 ms. The bound sits between, with room
# for a loaded machine.
FOLLOWED_WITHIN_MS = 200
WAITED_FOR_S = 5
# The first rest, after the first tick's present.
REST_MS = 500

# Put into the page after instrument.js and before the page's own scripts: on request, it
# looks at the page at every turn of its event loop and after each of the program's
# presents, and keeps the moment and the pixels of the first look that finds the device
# pixel ratio asked for and the canvas's backing store of its size.
WATCH = """
(() => {
  // Per change asked for: the moment it was asked, and the look that found it followed.
  const watch = { asked: [], found: [] };
  window.zoomWatch = watch;
  const look = (index, ratio, width, height) => {
    if (watch.found[index]) return true;
    const canvas = document.querySelector("canvas");
    if (window.devicePixelRatio !== ratio || canvas.width !== width || canvas.height !== height) {
      return false;
    }
    const at = performance.now();
    const image = canvas.getContext("2d").getImageData(0, 0, width, height);
    watch.found[index] = { at: at, pixels: image.data };
    return true;
  };
  let afterPresent = null;
  const instrumented = window.onQuorvantelPresent;
  window.onQuorvantelPresent = (entry) => {
    instrumented(entry);
    if (afterPresent) afterPresent();
  };
  // Asked just before the test changes the ratio; returns the change's index.
  watch.expect = (ratio, width, height) => {
    const index = watch.asked.length;
    watch.asked.push(performance.now());
    watch.found.push(null);
    afterPresent = () => look(index, ratio, width, height);
    const turn = () => {
      if (!look(index, ratio, width, height) &&
          performance.now() - watch.asked[index] < %(waited_ms)d) {
        setTimeout(turn, 0);
      }
    };
    setTimeout(turn, 0);
    return index;
  };
  watch.base64 = (index) => {
    const pixels = watch.found[index].pixels;
    let text = "";
    for (let i = 0; i < pixels.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    }
    return btoa(text);
  };
})();
""" % {"waited_ms": WAITED_FOR_S * 1000}

frames = None
browser = None
server = None
_suite = None


def setUpModule():
    global frames, browser, server, _suite
    _suite = page_suite.PageSuite(window_size=VIEWPORT)
    frames, browser, server = _suite.frames, _suite.browser, _suite.server


def tearDownModule():
    if _suite is not None:
        _suite.close()


wait_for = page_suite.wait_for


def halved(pixels, width, height):
    """The picture of a 2 x 2 blocked RGBA image, one pixel a block, and the first block
    that is not uniform (none if all are)."""
    rows = [pixels[y * width * 4:(y + 1) * width * 4] for y in range(height)]
    picture = []
    for y in range(0, height, 2):
        top, bottom = rows[y], rows[y + 1]
        if top != bottom:
            x = next(i for i in range(0, len(top), 4) if top[i:i + 4] != bottom[i:i + 4]) // 4
            return None, (x // 2, y // 2)
        left, right = top[0::8], top[4::8]
        for channel in range(1, 4):
            left += top[channel::8]
            right += top[4 + channel::8]
        if left != right:
            words = [top[i:i + 4] for i in range(0, len(top), 4)]
            x = next(i for i in range(0, len(words), 2) if words[i] != words[i + 1])
            return None, (x // 2, y // 2)
        picture.append(b"".join(top[i:i + 4] for i in range(0, len(top), 8)))
    return b"".join(picture), None


class Zoom(unittest.TestCase):
    def setUp(self):
        self.page = browser.new_page()
        self.page.set_device_scale(1, *VIEWPORT)
        with open(os.path.join(HERE, "instrument.js")) as f:
            instrument = f.read().replace("CONFIG", json.dumps({
                "row": None, "firstRestAt": 100, "readsAt": [], "known": []}))
        for script in (instrument, WATCH):
            self.page.call("Page.addScriptToEvaluateOnNewDocument", {"source": script})
        self.page.navigate(server.url("index.html"))

    def tearDown(self):
        self.page.close()

    def change_ratio(self, ratio):
        """Sets the device pixel ratio and waits until the canvas's backing store has
        followed; returns the change's index in the page's watch."""
        width, height = WIDTH * ratio, HEIGHT * ratio
        index = self.page.evaluate("zoomWatch.expect(%d, %d, %d)" % (ratio, width, height))
        self.page.set_device_scale(ratio, *VIEWPORT)
        try:
            wait_for(self.page, "zoomWatch.found[%d]" % index, WAITED_FOR_S + 5,
                     "a backing store of %d x %d" % (width, height))
        except AssertionError:
            size = self.page.evaluate("[document.querySelector('canvas').width, "
                                      "document.querySelector('canvas').height]")
            self.fail("at ratio %d the backing store stayed %d x %d for %d s" %
                      (ratio, size[0], size[1], WAITED_FOR_S))
        return index

    def followed(self, index, ratio):
        """The pixels the canvas showed once its backing store had followed the change of
        that index; fails if that took longer than FOLLOWED_WITHIN_MS."""
        took = self.page.evaluate("zoomWatch.found[%d].at - zoomWatch.asked[%d]" %
                                  (index, index))
        print("ratio %d followed in %.1f ms" % (ratio, took))
        self.assertLessEqual(took, FOLLOWED_WITHIN_MS,
                             "the backing store followed the ratio %d after %.1f ms" %
                             (ratio, took))
        return base64.b64decode(self.page.evaluate("zoomWatch.base64(%d)" % index))

    def frame_shown(self, pixels):
        """The offset whose frame PIXELS (640 x 480) is exactly, or the test fails."""
        offset = frames.digests.get(hashlib.sha256(pixels).hexdigest())
        if offset is None:
            black = sum(1 for i in range(0, len(pixels), 4) if pixels[i:i + 3] == b"\0\0\0")
            self.fail("the canvas shows none of the frames (%d of its %d pixels black)" %
                      (black, WIDTH * HEIGHT))
        return offset

    def check_zoom_and_back(self, when):
        # Both changes first, within the rest where they are made in it; the pictures are
        # read afterwards.
        to_two = self.change_ratio(2)
        to_one = self.change_ratio(1)
        doubled = self.followed(to_two, 2)
        back = self.followed(to_one, 1)
        picture, uneven = halved(doubled, 2 * WIDTH, 2 * HEIGHT)
        self.assertIsNone(uneven, "%s, at ratio 2 the block of picture pixel %s is not "
                          "uniform" % (when, uneven))
        at_two = self.frame_shown(picture)
        at_one = self.frame_shown(back)
        return at_two, at_one

    def test_the_backing_store_follows_the_ratio_in_a_rest_and_while_moving(self):
        wait_for(self.page, "quorvantelTest.firstFrame !== null", 10, "the first frame")
        # In the first rest: the frame of offset 0 throughout.
        self.assertEqual(self.check_zoom_and_back("in the first rest"), (0, 0),
                         "the frames shown after the changes in the first rest (if not 0, "
                         "the changes came after the rest, on a machine too busy)")
        # While the halves move, whatever frame the moment has.
        wait_for(self.page, "quorvantelPresents.length > 12", 10, "the halves moving")
        at_two, at_one = self.check_zoom_and_back("while moving")
        self.assertNotEqual((at_two, at_one), (0, 0), "the halves were not moving")
        self.assertEqual(self.page.console_errors(), [])


if __name__ == "__main__":
    unittest.main()
