"""What a test module of the page starts once and ends when it is done: the frame tool's
reference frames in a scratch folder, the built page served on 127.0.0.1, and a headless
Chromium; and the wait for a condition in a page."""
import os
import time
import unittest

import devtools
import harness

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
WEB_BUILD = os.environ.get("QUORVANTEL_WEB_BUILD", os.path.join(ROOT, "build-web"))
FRAME_TOOL = os.environ.get("QUORVANTEL_FRAME_TOOL", os.path.join(ROOT, "build",
                                                                  "quorvantel-frame"))


class PageSuite:
    """The reference frames (`frames`), the server of the web build (`server`) and a
    Chromium whose windows are WINDOW_SIZE (`browser`). The module is skipped, with the
    reason, where the page or the frame tool has not been built."""

    def __init__(self, window_size):
        for path in (os.path.join(WEB_BUILD, "index.html"), FRAME_TOOL):
            if not os.path.exists(path):
                raise unittest.SkipTest("%s is missing: build it first (scripts/build-web.sh, "
                                        "scripts/run.sh)" % path)
        self.frames = self.server = self.browser = None
        self._scratch = harness.scratch_folder()
        folder = self._scratch.__enter__()
        try:
            self.frames = harness.ReferenceFrames(FRAME_TOOL, folder)
            self.server = harness.StaticServer(WEB_BUILD)
            self.browser = devtools.Browser(window_size=window_size)
        except BaseException:
            self.close()
            raise

    def close(self, *others):
        """Ends the browser, the server and OTHERS (browsers the module started besides),
        and removes the scratch folder."""
        for thing in (self.browser, self.server, *others):
            if thing is not None:
                thing.close()
        self._scratch.__exit__(None, None, None)


def wait_for(page, condition, timeout_s, what):
    """Waits until the page's expression CONDITION is true, looking from here: the page
    may run no timers (hidden, or its scripts turned off)."""
    deadline = time.monotonic() + timeout_s
    while not page.evaluate("!!(%s)" % condition):
        if time.monotonic() > deadline:
            raise AssertionError("%s within %s s" % (what, timeout_s))
        time.sleep(0.01)
