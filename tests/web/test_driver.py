"""The web tests' own driver, on a stub page of their own: what the page's checks rely on
(loading, evaluating, keys reaching the focused element, the device's scale, and errors
on the console being seen) works, so that a check that passes has looked."""

import os
import signal
import sys
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bidi  # noqa: E402
import devtools  # noqa: E402
import harness  # noqa: E402
import webkit  # noqa: E402

STUB_PAGE = """<!doctype html>
<title>stub</title>
<canvas id="c" tabindex="0" width="64" height="48"></canvas>
<script>
  window.keys = [];
  const canvas = document.getElementById("c");
  canvas.width = Math.round(64 * devicePixelRatio);
  canvas.addEventListener("keydown", e => keys.push(e.key));
  canvas.focus();
  const fault = new URLSearchParams(location.search).get("fault");
  if (fault === "console") console.error("a console error");
  if (fault === "throw") setTimeout(() => { throw new Error("an uncaught error"); });
  if (fault === "missing") fetch("missing.js").then(r => r.ok || Promise.reject(r.status));
  if (fault === "script") document.head.append(Object.assign(
      document.createElement("script"), {src: "missing.js"}));
</script>
"""


class Driver(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = cls.enterClassContext(harness.scratch_folder())
        with open(os.path.join(cls.folder, "index.html"), "w") as f:
            f.write(STUB_PAGE)
        cls.server = cls.enterClassContext(harness.StaticServer(cls.folder))
        cls.browser = cls.enterClassContext(devtools.Browser())
        cls.page = cls.browser.page()

    def test_a_clean_page_reports_no_error_and_each_fault_one(self):
        self.page.navigate(self.server.url("index.html"))
        self.assertEqual(self.page.evaluate("document.title"), "stub")
        self.assertEqual(self.page.console_errors(), [])
        for fault in ("console", "throw", "missing", "script"):
            with self.subTest(fault=fault):
                self.page.navigate(self.server.url("index.html?fault=" + fault))
                self.page.evaluate("new Promise(r => setTimeout(r, 200))")
                self.assertNotEqual(self.page.console_errors(), [])

    def test_keys_reach_the_focused_element(self):
        self.page.navigate(self.server.url("index.html"))
        for key in ("Enter", "Escape", "a"):
            self.page.press(key)
        self.assertEqual(self.page.evaluate("keys"), ["Enter", "Escape", "a"])

    def test_the_device_scale_sets_the_pixel_ratio(self):
        for factor, width in ((1, 64), (2, 128), (1.5, 96)):
            with self.subTest(factor=factor):
                self.page.set_device_scale(factor)
                self.page.navigate(self.server.url("index.html"))
                self.assertEqual(self.page.evaluate("[devicePixelRatio, c.width]"),
                                 [factor, width])

    def test_the_browser_goes_with_its_profile_and_processes(self):
        browser = devtools.Browser()
        folder, processes = browser.folder, browser.processes()
        self.assertGreater(len(processes), 1)
        browser.close()
        self.assertFalse(os.path.exists(folder))
        self.assertEqual([p for p in processes if os.path.exists("/proc/%d" % p)], [])


class OtherEngines(unittest.TestCase):
    """The Firefox and WebKit drivers on the same stub page: scripts put in before the
    page's own run first, every fault is seen (by the driver or in the page), keys reach the
    focused element, the viewport is the one asked for, and nothing is left behind."""

    ENGINES = (("firefox", bidi.Browser, bidi.BiDiError),
               ("webkit", webkit.Browser, webkit.WebDriverError))

    @classmethod
    def setUpClass(cls):
        cls.folder = cls.enterClassContext(harness.scratch_folder())
        with open(os.path.join(cls.folder, "index.html"), "w") as f:
            f.write(STUB_PAGE.replace("<title>", "<head><title>", 1).replace(
                "</title>", "</title></head>", 1))
        cls.server = cls.enterClassContext(harness.StaticServer(cls.folder))

    def test_each_engine_drives_the_stub_page(self):
        for name, make, error in self.ENGINES:
            with self.subTest(name):
                try:
                    browser = make(window_size=(800, 600))
                except error as reason:
                    if "is not installed" in str(reason):
                        self.skipTest(str(reason))
                    raise
                folder, processes = browser.folder, browser.processes()
                try:
                    page = browser.new_page()
                    page.set_device_scale(1, 700, 500)
                    page.add_init_script("window.early = typeof keys;")
                    page.navigate(self.server.url("index.html"))
                    self.assertEqual(page.evaluate("[document.title, early, innerWidth, "
                                                   "innerHeight]"), ["stub", "undefined", 700, 500])
                    self.assertEqual(page.console_errors(), [])
                    for key in ("Enter", "Escape", "a"):
                        page.press(key)
                    self.assertEqual(page.evaluate("keys"), ["Enter", "Escape", "a"])
                    for fault in ("console", "throw", "script"):
                        page.navigate(self.server.url("index.html?fault=" + fault))
                        page.evaluate("new Promise(r => setTimeout(r, 200))")
                        self.assertNotEqual(page.console_errors(), [], fault)
                    page.close()
                finally:
                    browser.close()
                self.assertGreater(len(processes), 1)
                self.assertFalse(os.path.exists(folder))
                self.assertEqual([p for p in processes if os.path.exists("/proc/%d" % p)], [])

    def test_webkit_tells_a_session_that_a_page_crash_ended(self):
        # WebKitWebDriver ends its whole session when a page's web process ends, and then
        # refuses every command: the browser keeps the driver's reason, by which the page
        # tests know to start another for the cases after the one that met it.
        try:
            browser = webkit.Browser(window_size=(800, 600))
        except webkit.WebDriverError as reason:
            if "is not installed" in str(reason):
                self.skipTest(str(reason))
            raise
        try:
            before = set(web_processes(browser))
            page = browser.new_page()
            page.navigate(self.server.url("index.html"))
            self.assertEqual(page.evaluate("document.title"), "stub")
            self.assertIsNone(browser.lost)
            started = set(web_processes(browser)) - before
            self.assertEqual(len(started), 1, "the page's web process")
            os.kill(started.pop(), signal.SIGKILL)
            # A command the driver takes before it has seen the end may fail otherwise (an
            # "unknown error" from the process that is gone); once it has, every command
            # is refused for the ended session.
            refused = None
            deadline = time.monotonic() + 10
            while refused is None and time.monotonic() < deadline:
                try:
                    page.evaluate("1")
                except webkit.WebDriverError as error:
                    if "invalid session id" in str(error):
                        refused = str(error)
                time.sleep(0.05)
            self.assertIsNotNone(refused, "the driver never ended the session")
            self.assertRegex(browser.lost, "page crash or hang")
        finally:
            browser.close()


def web_processes(browser):
    """The ids of BROWSER's WebKit web processes."""
    ids = []
    for pid in browser.processes():
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                if b"WebKitWebProcess" in f.read():
                    ids.append(pid)
        except OSError:
            pass
    return ids


if __name__ == "__main__":
    unittest.main()
