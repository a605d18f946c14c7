"""The page in the three engines browsers are built on (a private headless Chromium over the
DevTools protocol, a headless Firefox ESR over WebDriver BiDi, and WebKitGTK's MiniBrowser
through WebKitWebDriver on a private Xvfb), against the frames quorvantel-frame draws.

Serves the built page (build-web/, or QUORVANTEL_WEB_BUILD) on 127.0.0.1 and compares it
with build/quorvantel-frame (or QUORVANTEL_FRAME_TOOL): the picture it shows, at each
moment and at device scales, its pace from its own record of each present, its keys, its
ended and failed states, and the release archive.

    python3 tests/web/test_page.py [-v] [unittest options]
"""

import base64
import collections
import glob
import gzip
import json
import os
import random
import re
import shutil
import statistics
import sys
import time
import unittest
import zipfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bidi  # noqa: E402
import devtools  # noqa: E402
import harness  # noqa: E402
import page_suite  # noqa: E402
import webkit  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
WEB_BUILD = page_suite.WEB_BUILD
FRAME_TOOL = page_suite.FRAME_TOOL
WIDTH, HEIGHT = 640, 480
VIEWPORT = (1024, 768)
# The animation: a rest of 500 ms with the halves joined, then a tick every 20 ms that
# moves them 1 pixel each, out to 100 and back.
REST_MS = 500
TICK_MS = 20
CYCLE_MS = REST_MS + 201 * TICK_MS


def drawn_offsets():
    """The offset each tick draws, from the first on, and whether the rest follows it: 0
    (and the rest), 1 to 100, then over and over 99.5 down to 0.5, -0.5 (and the rest),
    0.5 up to 100.5."""
    yield 0, True
    yield from ((n, False) for n in range(1, 101))
    while True:
        yield from ((n + 0.5, False) for n in range(99, -1, -1))
        yield -0.5, True
        yield from ((n + 0.5, False) for n in range(0, 101))


def frame_of(offset):
    """The frame an offset draws: a half pixel goes to the even neighbour, as the surface
    rounds its coordinates."""
    return abs(round(offset))
# When the whole canvas is kept during the first rest, after the first frame.
FIRST_REST_AT_MS = 250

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
        _suite.close(*_other_browsers.values())


# The other engines' browsers, started as the tests first need them, by engine, device
# scale (WebKitGTK's is fixed for a browser's life) and whether scripts run (Firefox turns
# them off for a whole profile only).
_other_browsers = {}


def browser_for(engine, scale=1, scripts=True):
    """The browser of ENGINE that shows pages at SCALE; the test is skipped, with the
    reason, where the engine cannot."""
    if engine == "chromium":
        return browser
    if engine == "webkit":
        if scale != int(scale):
            raise unittest.SkipTest("WebKitGTK takes a whole device scale only (GDK_SCALE), "
                                    "not %s" % scale)
        if not scripts:
            raise unittest.SkipTest("WebKitWebDriver cannot turn JavaScript off")
        key = (engine, int(scale))
    else:
        if not scripts:
            # The line is the page's <noscript>, plain HTML, checked in Chromium.
            raise unittest.SkipTest("Firefox turns JavaScript off for a whole profile only, "
                                    "and its driver's scripts then do not run either")
        key = (engine, 1)
    lost = getattr(_other_browsers.get(key), "lost", None)
    if lost:
        # WebKitWebDriver has ended the session of this browser, as it does when the web
        # process of a page of it ends: the case that met it has failed with the reason,
        # and the cases after it get a browser of their own, saying so.
        print("\n%s: a new WebKitGTK for the cases from here on, as the last one's session "
              "ended: %s" % (engine, lost))
        _other_browsers.pop(key).close()
    if key not in _other_browsers:
        try:
            if engine == "webkit":
                _other_browsers[key] = webkit.Browser(window_size=VIEWPORT, scale=int(scale))
            else:
                _other_browsers[key] = bidi.Browser(window_size=VIEWPORT)
        except (bidi.BiDiError, webkit.WebDriverError) as error:
            if "is not installed" in str(error):
                raise unittest.SkipTest(str(error))
            raise
    return _other_browsers[key]


def load(scale=1, row=None, reads_at=(), viewport=VIEWPORT, url=None, engine="chromium"):
    """A new tab of ENGINE showing the page (the served index.html, or URL) at device scale
    SCALE in a viewport of VIEWPORT CSS pixels, instrumented (instrument.js) before the
    page's own scripts run."""
    page = browser_for(engine, scale).new_page()
    page.set_device_scale(scale, *viewport)
    with open(os.path.join(HERE, "instrument.js")) as f:
        instrument = f.read().replace("CONFIG", json.dumps({
            "row": row, "firstRestAt": FIRST_REST_AT_MS, "readsAt": list(reads_at),
            "known": sorted(frames.digests)}))
    page.add_init_script(instrument)
    page.navigate(url or server.url("index.html"))
    return page


wait_for = page_suite.wait_for


def kept_pixels(page, name):
    return base64.b64decode(page.evaluate("quorvantelTest.base64(%s)" % json.dumps(name)))


def logical_pixel_of(device, numerator, denominator, length):
    """The picture pixel under the centre of device pixel DEVICE, at the scale
    NUMERATOR / DENOMINATOR."""
    return min(max((2 * device + 1) * denominator // (2 * numerator), 0), length - 1)


def scaled(pixels, numerator, denominator):
    """A 640 x 480 RGBA picture shown at the scale, each device pixel the picture pixel
    under its centre."""
    width = (WIDTH * numerator * 2 + denominator) // (2 * denominator)
    height = (HEIGHT * numerator * 2 + denominator) // (2 * denominator)
    columns = [logical_pixel_of(x, numerator, denominator, WIDTH) for x in range(width)]
    rows = {}
    result = []
    for y in range(height):
        source = logical_pixel_of(y, numerator, denominator, HEIGHT)
        if source not in rows:
            line = pixels[source * WIDTH * 4:(source + 1) * WIDTH * 4]
            rows[source] = b"".join(line[x * 4:x * 4 + 4] for x in columns)
        result.append(rows[source])
    return width, height, b"".join(result)


def difference(actual, expected, width):
    """Where two RGBA images of WIDTH differ: how many pixels, and the first."""
    differing = [i // 4 for i in range(0, min(len(actual), len(expected)), 4)
                 if actual[i:i + 4] != expected[i:i + 4]]
    if not differing:
        return "none"
    first = differing[0]
    return "%d pixels, the first at (%d, %d): %s instead of %s" % (
        len(differing), first % width, first // width, actual[first * 4:first * 4 + 4].hex(),
        expected[first * 4:first * 4 + 4].hex())


def nearest_frame(pixels):
    """The reference frame closest to an RGBA picture of 640 x 480, and how it differs."""
    def differing(offset):
        reference = frames.pixels[offset]
        return sum(1 for i in range(0, len(reference), 4 * 7)
                   if pixels[i:i + 4] != reference[i:i + 4])
    offset = min(harness.OFFSETS, key=differing)
    return "nearest is frame %d; differing: %s" % (
        offset, difference(pixels, frames.pixels[offset], WIDTH))


class Picture(unittest.TestCase):
    """What the canvas shows: the first rest's frame, and only whole frames after it."""

    engine = "chromium"

    @classmethod
    def setUpClass(cls):
        cls.seed = random.randrange(1 << 32)
        moments = random.Random(cls.seed)
        cls.reads_at = sorted(round(moments.uniform(0, 2 * CYCLE_MS), 1) for _ in range(50))
        cls.page = load(reads_at=cls.reads_at, engine=cls.engine)
        wait_for(cls.page, "quorvantelTest.done", 5, "the first frame")
        cls.page.evaluate("quorvantelTest.done", timeout=2 * CYCLE_MS / 1000 + 10)

    @classmethod
    def tearDownClass(cls):
        cls.page.close()

    def test_the_page_is_titled_and_its_canvas_centred_and_focused(self):
        self.assertEqual(self.page.evaluate("document.title"), "Quorvantel")
        box = self.page.evaluate("""(() => { const c = document.querySelector('canvas');
            const r = c.getBoundingClientRect();
            return [r.left, r.top, r.width, r.height, document.activeElement === c,
                    innerWidth, innerHeight]; })()""")
        left, top, width, height, focused, viewport_width, viewport_height = box
        self.assertEqual((width, height), (WIDTH, HEIGHT))
        self.assertEqual((left, top), ((viewport_width - WIDTH) / 2,
                                       (viewport_height - HEIGHT) / 2))
        self.assertTrue(focused, "the canvas has the keyboard focus at load")

    def test_the_first_rest_shows_frame_zero(self):
        rest = self.page.evaluate("(({pixels, ...r}) => r)(quorvantelTest.firstRest)")
        self.assertEqual(rest["presents"], 2, "presents by the middle of the first rest "
                         "(the canvas's first fill and the first tick's)")
        self.assertEqual((rest["width"], rest["height"]), (WIDTH, HEIGHT))
        pixels = kept_pixels(self.page, "firstRest")
        self.assertTrue(pixels == frames.pixels[0],
                        "the first rest: " + difference(pixels, frames.pixels[0], WIDTH))

    def test_every_read_shows_a_whole_frame(self):
        reads = self.page.evaluate("quorvantelTest.reads")
        self.assertEqual(len(reads), len(self.reads_at))
        shown = [frames.digests.get(read["digest"]) for read in reads]
        if None in shown:
            strange = self.page.evaluate("(({pixels, ...r}) => r)(quorvantelTest.strange)")
            pixels = kept_pixels(self.page, "strange")
            self.fail("the read %.1f ms after the first frame (seed %d) shows no frame: %s" %
                      (strange["at"] - self.page.evaluate("quorvantelTest.firstFrame"),
                       self.seed, nearest_frame(pixels)))
        # Two cycles show the animation's whole range.
        self.assertGreater(len(set(shown)), 10, shown)

    def test_the_page_reports_no_error(self):
        self.assertEqual(self.page.console_errors(), [])


class Pace(unittest.TestCase):
    """The page's own record of each present over two cycles: the moment the program took
    the tick that made it, and its frame, told by one row of the canvas read right after
    it. The first present is the canvas's first fill; each one after it is a tick's."""

    engine = "chromium"

    @classmethod
    def setUpClass(cls):
        cls.row = frames.telling_row()
        cls.page = load(row=cls.row, engine=cls.engine)
        wait_for(cls.page, "quorvantelTest.done", 5, "the first frame")
        # The machine's load over the two cycles: its runnable tasks (the one-minute load
        # average, at their start and at their end) for each of its cores.
        runnable = [os.getloadavg()[0]]
        cls.page.evaluate("new Promise(done => setTimeout(done, %d))" % (2 * CYCLE_MS + 300),
                          timeout=2 * CYCLE_MS / 1000 + 10)
        runnable.append(os.getloadavg()[0])
        cls.load_per_core = max(runnable) / os.cpu_count()
        cls.visibility = cls.page.evaluate("quorvantelTest.visibility")
        offset_of = {tuple(harness.runs(frames.row(n, cls.row))): n for n in harness.OFFSETS}
        ticks = cls.page.evaluate("quorvantelTest.rows")[1:]
        cls.shown = [offset_of.get(tuple(runs)) for _, runs in ticks]
        cls.times = [time for time, _ in ticks]
        cls.drawn = [d for d, _ in zip(drawn_offsets(), ticks)]

    @classmethod
    def tearDownClass(cls):
        cls.page.close()

    def test_each_tick_shows_the_next_offset(self):
        self.assertEqual(self.visibility, ["visible"], "the tab stayed visible")
        self.assertGreater(len(self.shown), 303, "ticks through the second rest, out to 100.5")
        expected = [frame_of(offset) for offset, _ in self.drawn]
        for tick, (shown, wanted) in enumerate(zip(self.shown, expected), 1):
            if shown != wanted:
                self.fail("tick %d shows %s (by row %d), not frame %d; the ticks from 1 on "
                          "show %s" % (tick, "no frame" if shown is None else "frame %d" % shown,
                                       self.row, wanted, self.shown))

    def test_each_present_writes_only_its_changed_rectangles(self):
        # At a device pixel ratio of 1 the canvas's rectangles are the program's. The first
        # present, the canvas's first fill, is left out with the rest of the first frame's.
        presents = self.page.evaluate("quorvantelTest.puts")[2:]
        self.assertGreater(len(presents), 300)
        for number, (changed, written) in enumerate(presents, 2):
            self.assertEqual(sorted(written), sorted(changed),
                             "present %d wrote other rectangles than it changed" % number)
        self.assertLess(max(sum((r - l) * (b - t) for l, t, r, b in changed)
                            for changed, _ in presents), WIDTH * HEIGHT // 4,
                        "a tick changes a small part of the picture")

    def test_the_ticks_keep_20_ms_and_the_rests_500_ms(self):
        # To the nanosecond: the page's times are in steps of its clock (0.1 ms in Chromium,
        # a whole millisecond in Firefox and WebKit, as the page's record says), and their
        # differences carry the last bits of double precision. Where the clock steps by a
        # whole millisecond, "none under 20.000 ms" is checked to that step: a tick taken
        # early would read 19.
        intervals = [(round(b - a, 6), rest) for a, b, (_, rest) in
                     zip(self.times, self.times[1:], self.drawn)]
        rests = [ms for ms, rest in intervals if rest]
        ticks = [ms for ms, rest in intervals if not rest]
        self.assertGreaterEqual(len(rests), 2, "rests in two cycles")
        step = self.page.evaluate("quorvantelClockStep")
        median = statistics.median(ticks)
        short = ["%.3f ms after tick %d" % (ms, tick) for tick, (ms, rest) in
                 enumerate(intervals, 1) if not rest and ms < 20.0]
        problems = []
        late = ["%d at %g ms" % (n, ms) for ms, n in sorted(collections.Counter(ticks).items())]
        median_missed = not 20.0 <= median <= 20.3
        if median_missed:
            problems.append("the median tick interval is %.3f ms, not 20.0 to 20.3 (the clock "
                            "steps by %g ms; the intervals: %s)" % (median, step, ", ".join(late)))
        if short:
            problems.append("%d of %d tick intervals are under 20.000 ms: %s" % (
                len(short), len(ticks), ", ".join(short[:10])))
        if min(rests) < REST_MS:
            problems.append("a rest is under %d ms: %s" % (
                REST_MS, ", ".join("%.1f ms" % ms for ms in rests)))
        if (self.engine == "webkit" and len(problems) == 1 and median_missed and
                self.load_per_core >= 1):
            # WebKitGTK keeps the median where the machine has a core to spare, but where
            # every core has work waiting, its web process (which composites in software
            # on a machine without a GPU) is held up often enough that 20 ms is no longer
            # the most common interval (see docs/performance.md). Told there, with the
            # figures, rather than failed; nothing may come early all the same.
            self.skipTest("WebKitGTK's pace on a machine with %.1f runnable tasks a core: %s" %
                          (self.load_per_core, problems[0]))
        self.assertEqual(problems, [])


class HiddenTab(unittest.TestCase):
    """While another tab hides the page, the browser slows its timers: the ticks merge,
    and the picture slows down without skipping an offset."""

    engine = "chromium"

    def test_a_hidden_tab_skips_no_offset(self):
        row = frames.telling_row()
        page = load(row=row)
        try:
            wait_for(page, "quorvantelTest.done", 5, "the first frame")
            time.sleep(1)
            other = browser.new_page()  # in front of the page, which it hides
            time.sleep(3)
            other.close()
            page.call("Page.bringToFront")
            time.sleep(1)
            self.assertEqual(page.evaluate("quorvantelTest.visibility"),
                             ["visible", "hidden", "visible"])
            offset_of = {tuple(harness.runs(frames.row(n, row))): n for n in harness.OFFSETS}
            shown = [offset_of.get(tuple(runs)) for _, runs in
                     page.evaluate("quorvantelTest.rows")[1:]]
            expected = [frame_of(offset) for (offset, _), _ in zip(drawn_offsets(), shown)]
            self.assertEqual(shown, expected, "each tick's frame, from the first")
        finally:
            page.close()


class Keys(unittest.TestCase):
    """Enter and Escape, sent as a keyboard sends them to the page that has just loaded,
    and the button that starts it again."""

    engine = "chromium"

    def test_enter_does_nothing_and_escape_ends_the_program(self):
        page = load(engine=self.engine)
        try:
            wait_for(page, "quorvantelTest.firstRest", 5, "the first rest")
            page.press("Enter")
            before = page.evaluate("quorvantelPresents.length")
            page.evaluate("new Promise(done => setTimeout(done, %d))" % (REST_MS + 200))
            self.assertEqual(page.evaluate("quorvantelState"), "running", "after Enter")
            self.assertTrue(page.evaluate("!!document.querySelector('canvas')"),
                            "the canvas is still there after Enter")
            self.assertGreater(page.evaluate("quorvantelPresents.length"), before + 10,
                               "the picture still moves after Enter")
            page.press("Escape")
            wait_for(page, "!document.querySelector('canvas')", 2, "the canvas gone after Escape")
            self.assertEqual(page.evaluate("quorvantelState"), "ended")
            ended = page.evaluate("""(() => { const b = document.querySelector('button');
                const r = b.getBoundingClientRect();
                return [document.body.innerText, b.textContent, r.x + r.width / 2,
                        r.y + r.height / 2]; })()""")
            self.assertRegex(ended[0], "Quorvantel has ended")
            # The button has the keyboard, and shows it with a ring of its own, wide enough
            # to see, in the text's colour on the page's background.
            ring = page.evaluate("""(() => { const b = document.querySelector('button');
                const style = getComputedStyle(b);
                return [document.activeElement === b, b.matches(':focus-visible'),
                        style.outlineStyle, parseFloat(style.outlineWidth),
                        style.outlineColor, document.hasFocus()]; })()""")
            # WebKitGTK does not count a focus that the page gives after a key as the
            # keyboard's (:focus-visible), and its window on an X server without a window
            # manager never has the focus, so that :focus matches nothing there either.
            if self.engine == "webkit" and not ring[5]:
                print("\n%s: the focus ring is left out: MiniBrowser's window has no focus "
                      "without a window manager" % self.id())
            else:
                self.assertEqual(ring[:3], [True, self.engine != "webkit", "solid"],
                                 "focused, focus-visible, its ring")
                self.assertGreaterEqual(ring[3], 2, "the ring's width in CSS pixels")
                self.assertEqual(ring[4], "rgb(240, 240, 240)", "the ring's colour")
            self.assertTrue(ring[0], "the button has the keyboard")
            self.assertEqual(page.console_errors(), [])
            # The button starts it again: the first rest's frame, and it plays.
            page.expect_load()
            page.click(*ended[2:])
            page.wait_for_load()
            wait_for(page, "quorvantelTest.firstRest", 5, "the first rest after starting again")
            self.assertTrue(kept_pixels(page, "firstRest") == frames.pixels[0],
                            "the first rest after starting again")
            self.assertEqual(page.evaluate("quorvantelState"), "running")
        finally:
            page.close()


class Scales(unittest.TestCase):
    """At a device pixel ratio r the canvas keeps its 640 x 480 CSS pixels and its backing
    store is round(640 r) x round(480 r), each device pixel the picture pixel under its
    centre: at 2 each picture pixel an exact 2 x 2 block, at 1.5 no grey the picture lacks."""

    engine = "chromium"

    CASES = ((2, (2, 1), (1280, 960)), (1.5, (3, 2), (960, 720)), (1.25, (5, 4), (800, 600)))

    def test_the_backing_store_shows_frame_zero_pixel_for_pixel(self):
        picture_colours = frames.colours(0)
        for ratio, (numerator, denominator), size in self.CASES:
            with self.subTest(ratio=ratio):
                page = load(scale=ratio, engine=self.engine)
                try:
                    wait_for(page, "quorvantelTest.firstRest", 5, "the first rest")
                    rest = page.evaluate("""(({pixels, ...r}) => [r,
                        document.querySelector('canvas').getBoundingClientRect().width,
                        document.querySelector('canvas').getBoundingClientRect().height])
                        (quorvantelTest.firstRest)""")
                    self.assertEqual(rest[1:], [WIDTH, HEIGHT], "CSS size")
                    self.assertEqual((rest[0]["width"], rest[0]["height"]), size)
                    pixels = kept_pixels(page, "firstRest")
                    colours = {pixels[i:i + 4] for i in range(0, len(pixels), 4)}
                    foreign = sorted(c.hex() for c in colours
                                     if int.from_bytes(c, "little") not in picture_colours)
                    self.assertEqual(len(foreign), 0, "%d colours the picture lacks (RGBA): %s" %
                                     (len(foreign), " ".join(foreign[:8])))
                    width, _, expected = scaled(frames.pixels[0], numerator, denominator)
                    self.assertTrue(pixels == expected, "the backing store against frame 0 "
                                    "scaled: " + difference(pixels, expected, width))
                finally:
                    page.close()


# The page's background, as a canvas reads it back: #404040 as a little-endian RGBA word.
BACKGROUND = 0xFF404040

# Waits in the page until the program's first tick has been presented: the first rest has
# just begun, and frame 0 stays for 500 ms.
FIRST_REST_BEGUN = """new Promise(done => { const look = () =>
    (window.quorvantelPresents || []).length >= 2 ? done() : setTimeout(look, 1); look(); })"""


def fitting_scale(bound_width, bound_height):
    """The scale at which the 640 x 480 picture takes the most device pixels within the
    bound, as numerator and denominator: the limiting side filled exactly."""
    if bound_width * HEIGHT <= bound_height * WIDTH:
        return bound_width, WIDTH
    return bound_height, HEIGHT


class SmallViewport(unittest.TestCase):
    """Where the viewport cannot hold 640 x 480 CSS pixels, the whole picture shows at the
    largest size that fits in its device pixels, centred, each device pixel the picture
    pixel under its centre; back in a viewport that holds it, the canvas is 640 x 480 CSS
    pixels again, at once, even in the middle of a rest."""

    engine = "chromium"

    # The viewport in CSS pixels, the device pixel ratio, and the backing store.
    CASES = (("a small window", (600, 400), 1, (533, 400)),
             ("a phone", (360, 640), 3, (1080, 810)))

    def test_the_whole_picture_fits_and_shows_only_its_own_colours(self):
        picture_colours = frames.colours(0)
        for name, viewport, ratio, size in self.CASES:
            with self.subTest(name):
                if self.engine == "webkit" and viewport[0] < 450:
                    self.skipTest("MiniBrowser's window keeps a viewport at least 447 CSS "
                                  "pixels wide")
                page = load(scale=ratio, viewport=viewport, engine=self.engine)
                try:
                    page.evaluate(FIRST_REST_BEGUN, timeout=10)
                    try:
                        shot = page.screenshot()
                    except webkit.WebDriverError as reason:
                        shot = None
                        print("\n%s: the screenshot is left out: %s" % (self.id(), reason))
                    self.assertEqual(page.evaluate("quorvantelPresents.length"), 2,
                                     "the screenshot was taken in the first rest")
                    compared = shot and page.evaluate("quorvantelTest.compareShot(%s, %d)" %
                                                      (json.dumps(shot), BACKGROUND))
                    box = page.evaluate("""(() => { const c = document.querySelector('canvas');
                        const r = c.getBoundingClientRect();
                        return [r.left, r.top, r.width, r.height, c.width, c.height,
                                innerWidth, innerHeight]; })()""")
                    left, top, width, height, *backing, inner_width, inner_height = box
                    self.assertEqual((inner_width, inner_height), viewport)
                    self.assertEqual(tuple(backing), size, "the backing store")
                    self.assertAlmostEqual(width, size[0] / ratio, delta=0.02)
                    self.assertAlmostEqual(height, size[1] / ratio, delta=0.02)
                    self.assertAlmostEqual(left, (viewport[0] - width) / 2, delta=0.51)
                    self.assertAlmostEqual(top, (viewport[1] - height) / 2, delta=0.51)
                    # What the viewport shows: the backing store, whole, one device pixel
                    # for one, on the background alone.
                    if compared:
                        self.assertEqual(compared["shot"],
                                         [viewport[0] * ratio, viewport[1] * ratio])
                        box_left, box_top, box_right, box_bottom = compared["box"]
                        self.assertEqual([box_right - box_left, box_bottom - box_top], list(size),
                                         "the size of what the screenshot shows besides the "
                                         "background, at %s" % compared["box"])
                        self.assertLessEqual(abs(box_left - left * ratio), 1)
                        self.assertLessEqual(abs(box_top - top * ratio), 1)
                        self.assertEqual(compared["differing"], 0,
                                         "screenshot pixels that are not the canvas's, the first "
                                         "(x, y, seen, canvas): %s" % compared["first"])
                    # The backing store: frame 0 scaled, and nothing blended.
                    wait_for(page, "quorvantelTest.firstRest", 5, "the first rest kept")
                    pixels = kept_pixels(page, "firstRest")
                    colours = {pixels[i:i + 4] for i in range(0, len(pixels), 4)}
                    foreign = sorted(c.hex() for c in colours
                                     if int.from_bytes(c, "little") not in picture_colours)
                    self.assertEqual(foreign, [], "colours the picture lacks (RGBA)")
                    numerator, denominator = fitting_scale(viewport[0] * ratio,
                                                           viewport[1] * ratio)
                    width, _, expected = scaled(frames.pixels[0], numerator, denominator)
                    self.assertTrue(pixels == expected, "the backing store against frame 0 "
                                    "scaled: " + difference(pixels, expected, width))
                    self.assertEqual(page.console_errors(), [])
                finally:
                    page.close()

    def test_a_viewport_that_holds_the_picture_again_gives_640_by_480_at_once(self):
        # The resize must reach the page well inside the first rest for the check to tell
        # anything; where the machine was too slow for that, a person would try once more,
        # and so does the test, saying so. The check itself is never tried twice.
        for attempt in (1, 2):
            if self.resize_in_the_first_rest(last=attempt == 2):
                return
            print("\n%s: the resize came too late in the rest to tell; once more" % self.id())

    def resize_in_the_first_rest(self, last):
        page = load(viewport=(600, 400), engine=self.engine)
        try:
            page.evaluate(FIRST_REST_BEGUN, timeout=10)
            # From here on: when the viewport was resized, and when the canvas took its
            # size again, with what it showed then.
            page.evaluate("""(() => {
                const canvas = document.querySelector('canvas');
                const watch = window.sizeWatch = { resizedAt: null, sizedAt: null };
                addEventListener('resize', () => { watch.resizedAt ??= performance.now(); });
                new MutationObserver(() => {
                  if (watch.sizedAt !== null || canvas.width !== 640) return;
                  watch.sizedAt = performance.now();
                  watch.pixels = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
                  const r = canvas.getBoundingClientRect();
                  watch.css = [r.width, r.height, canvas.height];
                }).observe(canvas, { attributes: true });
            })()""")
            page.set_device_scale(1, *VIEWPORT)
            wait_for(page, "window.sizeWatch.sizedAt !== null", 5, "the canvas at 640 x 480")
            watch = page.evaluate("""(({pixels, ...watch}) => watch)(window.sizeWatch)""")
            rest_began = page.evaluate("quorvantelPresents[1].began")
            self.assertEqual(watch["css"], [WIDTH, HEIGHT, HEIGHT])
            # The rest ends 500 ms after the first tick was taken at the earliest.
            rest_ends = rest_began + REST_MS
            self.assertIsNotNone(watch["resizedAt"], "a resize event reached the page")
            if watch["resizedAt"] >= rest_ends - 100:
                self.assertFalse(last, "the viewport was resized early enough in the first "
                                 "rest to tell (%.1f ms before its end; a machine too loaded?)" %
                                 (rest_ends - watch["resizedAt"]))
                return False
            self.assertLess(watch["sizedAt"], rest_ends,
                            "the canvas took its size in the rest, %.1f ms after the resize" %
                            (watch["sizedAt"] - watch["resizedAt"]))
            # Still frame 0, put again whole at the new size.
            page.evaluate("quorvantelTest.resized = window.sizeWatch")
            pixels = kept_pixels(page, "resized")
            self.assertTrue(pixels == frames.pixels[0], "the picture put again whole at once: " +
                            difference(pixels, frames.pixels[0], WIDTH))
            return True
        finally:
            page.close()


def shows_one_line(test, engine, url, before, blocked, no_errors=False):
    """Loads URL in a new tab of ENGINE (with JavaScript off where BEFORE is None, else with
    BEFORE run first, and BLOCKED not let through) and checks that it shows one line naming
    Quorvantel and no canvas, and with NO_ERRORS that it reports no error."""
    try:
        page = browser_for(engine, scripts=before is not None).new_page()
    except unittest.SkipTest as reason:
        test.skipTest(str(reason))
    try:
        if before is None and engine == "chromium":
            page.disable_scripts()
        if blocked:
            page.call("Network.enable")
            # The page's service worker, kept from an earlier page of the same origin,
            # fetches past the page's blocked addresses; this page goes without it.
            page.call("Network.setBypassServiceWorker", {"bypass": True})
            page.call("Network.setBlockedURLs", {"urls": [blocked]})
        if before:
            page.add_init_script(before)
        page.navigate(url)
        wait_for(page, "document.body.innerText.trim() !== ''", 5, "a line")
        time.sleep(0.3)  # in case more comes; the page may run no timers
        text = page.evaluate("document.body.innerText.trim()")
        test.assertEqual(len(text.splitlines()), 1, text)
        test.assertRegex(text, "Quorvantel")
        test.assertFalse(page.evaluate(
            "[...document.querySelectorAll('canvas')].some(c => c.offsetWidth)"),
            "a canvas is still shown")
        if no_errors and before is not None:
            test.assertEqual(page.console_errors(), [])
    finally:
        page.close()


class Failure(unittest.TestCase):
    """A browser without WebAssembly or with JavaScript turned off, and a module that does
    not come, give one clear line and no canvas."""

    CASES = (("no WebAssembly", "delete window.WebAssembly;", None, None),
             ("quorvantel.wasm not found", "", "quorvantel.wasm", None),
             ("quorvantel.wasm cut off", "", None, "*quorvantel.wasm"),
             ("quorvantel.js not found", "", "quorvantel.js", None),
             ("JavaScript turned off", None, None, None))

    engine = "chromium"

    def test_a_failure_shows_one_line_instead_of_a_canvas(self):
        for name, before, missing, blocked in self.CASES:
            with self.subTest(name):
                try:
                    if missing:
                        server.missing.add(missing)
                    if blocked and self.engine != "chromium":
                        server.cut.add(blocked.lstrip("*"))  # cut off by the server instead
                    shows_one_line(self, self.engine, server.url("index.html"), before,
                                   blocked if self.engine == "chromium" else None)
                finally:
                    server.missing.clear()
                    server.cut.clear()


class SingleFile(unittest.TestCase):
    """quorvantel.html, the page in one file, opened from a disk (file://) alone in its
    folder: it names no other file, runs the picture, and fails as the served page does."""

    engine = "chromium"

    @classmethod
    def setUpClass(cls):
        cls.folder = cls.enterClassContext(harness.scratch_folder())
        cls.path = os.path.join(cls.folder, "quorvantel.html")
        shutil.copy(os.path.join(WEB_BUILD, "quorvantel.html"), cls.path)
        cls.url = "file://" + cls.path
        with open(cls.path, "rb") as f:
            cls.data = f.read()

    def test_it_holds_everything_and_stays_small(self):
        text = self.data.decode("utf-8")
        named = re.findall(r"""<(?:script|link|img)\b[^>]*\b(?:src|href)\s*=\s*["']?([^"' >]+)""",
                           text)
        self.assertEqual([n for n in named if not n.startswith("data:")], [],
                         "what the page would fetch")
        self.assertTrue('<script type="text/plain" id="program-script">' in text,
                        "the program's script, in the element where the page looks for it")
        self.assertLessEqual(len(gzip.compress(self.data, 9)), 80 * 1024, "gzipped size")

    def test_from_a_disk_it_runs_the_picture_and_ends_with_escape(self):
        moments = [round(REST_MS + 20 * n + 7.5, 1) for n in range(0, 200, 20)]
        page = load(url=self.url, reads_at=moments, engine=self.engine)
        try:
            wait_for(page, "quorvantelTest.done", 10, "the first frame")
            page.evaluate("quorvantelTest.done", timeout=CYCLE_MS / 1000 + 10)
            self.assertEqual(page.evaluate("location.protocol"), "file:")
            self.assertTrue(kept_pixels(page, "firstRest") == frames.pixels[0],
                            "the first rest: " + difference(kept_pixels(page, "firstRest"),
                                                            frames.pixels[0], WIDTH))
            shown = [frames.digests.get(r["digest"]) for r in page.evaluate("quorvantelTest.reads")]
            self.assertNotIn(None, shown, "reads that show no frame")
            self.assertGreater(len(set(shown)), 2, "the picture moves: %s" % shown)
            page.press("Escape")
            wait_for(page, "quorvantelState === 'ended'", 5, "the program ended by Escape")
            self.assertEqual(page.console_errors(), [])
        finally:
            page.close()

    def test_the_served_page_from_a_disk_names_the_page_in_one_file(self):
        with harness.scratch_folder() as folder:
            for name in ("index.html", "quorvantel.js", "quorvantel.wasm", "favicon.png"):
                shutil.copy(os.path.join(WEB_BUILD, name), folder)
            page = browser_for(self.engine).new_page()
            try:
                page.navigate("file://" + os.path.join(folder, "index.html"))
                if self.engine == "firefox":
                    # Firefox lets a page from a disk fetch the files beside it: it runs.
                    wait_for(page, "quorvantelState === 'running'", 5, "the page from a disk")
                    return
                wait_for(page, "quorvantelState === 'failed'", 5, "the line of a page from a disk")
                text = page.evaluate("document.body.innerText.trim()")
                self.assertEqual(len(text.splitlines()), 1, text)
                self.assertRegex(text, "open quorvantel.html")
            finally:
                page.close()

    def test_a_failure_shows_one_line_instead_of_a_canvas(self):
        for name, before in (("no WebAssembly", "delete window.WebAssembly;"),
                             ("JavaScript turned off", None)):
            with self.subTest(name):
                shows_one_line(self, self.engine, self.url, before, None, no_errors=True)


# Waits in the page until its service worker controls it and keeps the page's files.
SERVICE_WORKER_READY = """navigator.serviceWorker.ready.then(() => new Promise(done => {
    const look = () => caches.open('quorvantel-page').then(cache => cache.keys())
        .then(kept => navigator.serviceWorker.controller && kept.length >= 5 ? done(true)
                                                                             : setTimeout(look, 10));
    look(); }))"""


class Installable(unittest.TestCase):
    """The served page in Chromium on 127.0.0.1: its manifest parses and leaves nothing in
    the way of installing it, and once its service worker has kept its files, a reload
    with the network turned off still runs the picture, without a request reaching the
    server."""

    def test_the_manifest_parses_with_no_installability_errors(self):
        page = load()
        try:
            page.evaluate(SERVICE_WORKER_READY, timeout=20)
            manifest = page.call("Page.getAppManifest")
            self.assertEqual(manifest.get("errors"), [], "the manifest's errors")
            self.assertTrue(manifest["url"].endswith("/manifest.webmanifest"), manifest["url"])
            data = json.loads(manifest["data"])
            self.assertEqual((data["name"], data["display"], data["background_color"]),
                             ("Quorvantel", "standalone", "#404040"))
            for icon in data["icons"]:
                width, height, pixels = harness.read_png(os.path.join(WEB_BUILD, icon["src"]))
                self.assertEqual("%dx%d" % (width, height), icon["sizes"], icon["src"])
            self.assertEqual(sorted(i["sizes"] for i in data["icons"]), ["192x192", "512x512"])
            errors = page.call("Page.getInstallabilityErrors")["installabilityErrors"]
            self.assertEqual(errors, [], "what stands in the way of installing the page")
            self.assertEqual(page.console_errors(), [])
        finally:
            page.close()

    def test_a_reload_without_the_network_still_runs_the_picture(self):
        page = load()
        worker = None
        offline = {"offline": True, "latency": 0, "downloadThroughput": -1,
                   "uploadThroughput": -1}
        try:
            page.evaluate(SERVICE_WORKER_READY, timeout=20)
            # The network goes for the page and for its service worker, which fetches
            # for it from a target of its own.
            targets = browser.call("Target.getTargets")["targetInfos"]
            found = [t for t in targets if t["type"] == "service_worker" and
                     t["url"].startswith(server.url())]
            self.assertEqual(len(found), 1, "the page's service worker among %s" % targets)
            worker = browser.call("Target.attachToTarget",
                                  {"targetId": found[0]["targetId"], "flatten": True})["sessionId"]
            for session in (page.session, worker):
                browser.call("Network.enable", session=session)
                browser.call("Network.emulateNetworkConditions", offline, session=session)
            self.assertFalse(page.evaluate("navigator.onLine"), "the network is off")
            asked_before = len(server.requested)
            page.expect_load()
            page.call("Page.reload")
            page.wait_for_load()
            wait_for(page, "quorvantelTest.firstRest", 10, "the first rest without the network")
            self.assertEqual(server.requested[asked_before:], [],
                             "requests that reached the server without the network")
            self.assertTrue(kept_pixels(page, "firstRest") == frames.pixels[0],
                            "the first rest without the network")
            self.assertEqual(page.evaluate("quorvantelState"), "running")
        finally:
            for session in (page.session, worker):
                if session:
                    browser.call("Network.emulateNetworkConditions",
                                 dict(offline, offline=False), session=session)
            page.close()


class Archive(unittest.TestCase):
    def test_the_release_archive_holds_exactly_its_files(self):
        archives = glob.glob(os.path.join(WEB_BUILD, "quorvantel-*-web.zip"))
        self.assertEqual(len(archives), 1, archives)
        with zipfile.ZipFile(archives[0]) as archive:
            names = sorted(archive.namelist())
            self.assertEqual(names, sorted(["index.html", "quorvantel.js", "quorvantel.wasm",
                                            "favicon.png", "quorvantel.html", "LICENSE",
                                            "manifest.webmanifest", "service-worker.js",
                                            "icon-192.png", "icon-512.png"]))
            for name in names:
                if name != "LICENSE":
                    with open(os.path.join(WEB_BUILD, name), "rb") as f:
                        self.assertEqual(archive.read(name), f.read(), name)
            with open(os.path.join(ROOT, "LICENSE"), "rb") as f:
                self.assertEqual(archive.read("LICENSE"), f.read())


# The same checks in Firefox ESR and WebKitGTK: a class of each for each engine
# (PictureFirefox, PaceWebkit, ...). The hidden tab's timers are Chromium's to tell.
for _engine in ("firefox", "webkit"):
    for _case in (Picture, Pace, Keys, Scales, SmallViewport, Failure, SingleFile):
        _name = _case.__name__ + _engine.capitalize()
        globals()[_name] = type(_name, (_case,), {"engine": _engine, "__doc__": _case.__doc__})
del _engine, _case, _name


if __name__ == "__main__":
    unittest.main()
