"""A private WebKitGTK (MiniBrowser), driven through WebKitWebDriver on a private Xvfb.

Browser starts an Xvfb of its own, then WebKitWebDriver on a port that was free, which
starts MiniBrowser in its automation mode on that server, with a home and temporary files
in a scratch folder; all of it ends when closed and the folder goes. Its device pixel ratio
is GTK's whole scale, GDK_SCALE, fixed for the browser's life. Page is one of its tabs,
with the same calls as devtools.Page. Classic WebDriver runs no script before a page's own
and passes on no console, so a page's scripts to run first are put into its HTML as it is
fetched (harness.StaticServer, or a copy beside a file), and the page's errors are read in
the page itself (page_errors.js).
"""

import json
import os
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

import devtools
import harness

HERE = os.path.dirname(os.path.abspath(__file__))
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
KEYS = {"Enter": "\ue007", "Escape": "\ue00c", "a": "a"}


class WebDriverError(RuntimeError):
    pass


def find_driver():
    return devtools.find_program("QUORVANTEL_WEBKIT_DRIVER", ("WebKitWebDriver",),
                                 "webkit2gtk-driver", WebDriverError)


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Browser(devtools.Session):
    """One MiniBrowser at device scale SCALE (a whole number) on a private X server."""

    engine = "webkit"
    log_name = "webkit.log"

    def __init__(self, window_size=(1024, 768), scale=1):
        devtools._adopt_orphans()
        self.window_size = window_size
        self.scale = scale
        self.folder = tempfile.mkdtemp(prefix="quorvantel-web-")
        self.processes_started = []
        self.session = None
        # Why the driver ended the session, once a command has been refused for it.
        self.lost = None
        self._pages = []
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        home = os.path.join(self.folder, "home")
        temporary = os.path.join(self.folder, "tmp")
        for path in (home, temporary):
            os.mkdir(path)
        self._log = open(os.path.join(self.folder, self.log_name), "wb")
        read, write = os.pipe()
        width, height = self.window_size
        # Room for the largest window at the scale, and its frame.
        screen = "%dx%dx24" % (max(2048, 2 * width * self.scale),
                               max(1536, 2 * height * self.scale))
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", screen,
                                      "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(write,), stdin=subprocess.DEVNULL,
                                     stdout=self._log, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        self.processes_started.append(self.xvfb)
        os.close(write)
        with os.fdopen(read) as f:
            display = f.readline().strip()
        if not display:
            raise WebDriverError("Xvfb did not start:\n%s" % self.log_text())
        self.port = _free_port()
        environment = dict(os.environ, HOME=home, TMPDIR=temporary, DISPLAY=":" + display,
                           GDK_SCALE=str(self.scale), GDK_BACKEND="x11",
                           XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_CACHE_HOME=os.path.join(home, ".cache"),
                           XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                           XDG_RUNTIME_DIR=temporary)
        environment.pop("WAYLAND_DISPLAY", None)
        environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.driver = subprocess.Popen([find_driver(), "--port=%d" % self.port],
                                       stdin=subprocess.DEVNULL, stdout=self._log,
                                       stderr=subprocess.STDOUT, env=environment,
                                       start_new_session=True)
        self.processes_started.append(self.driver)
        deadline = time.monotonic() + 30
        while True:
            try:
                self._request("GET", "/status", timeout=2)
                break
            except (OSError, WebDriverError):
                if self.driver.poll() is not None or time.monotonic() > deadline:
                    raise WebDriverError("WebKitWebDriver did not answer:\n%s" % self.log_text())
                time.sleep(0.05)
        capabilities = {"alwaysMatch": {"webkitgtk:browserOptions": {
            "binary": os.environ.get("QUORVANTEL_MINIBROWSER", MINIBROWSER),
            "args": ["--automation"]}}}
        self.session = self._request("POST", "/session", {"capabilities": capabilities},
                                     timeout=60)["sessionId"]
        self.call("POST", "/timeouts", {"script": 120000, "pageLoad": 60000})
        self._first_window = self.call("GET", "/window")

    def _request(self, method, path, body=None, timeout=30):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path), data=data,
                                         method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                reply = json.loads(response.read() or b"{}")
        except urllib.error.HTTPError as error:
            try:
                value = json.loads(error.read()).get("value", {})
            except ValueError:
                value = {}
            raise WebDriverError("%s %s: %s: %s" % (method, path, value.get("error"),
                                                    value.get("message"))) from None
        return reply.get("value")

    def call(self, method, path, body=None, timeout=30):
        try:
            return self._request(method, "/session/%s%s" % (self.session, path), body, timeout)
        except WebDriverError as error:
            # The driver ends the whole session when the web process of any of its pages
            # ends ("page crash or hang"), and refuses every command after that.
            if "invalid session id" in str(error) and self.lost is None:
                self.lost = str(error)
            raise

    def new_page(self):
        # From the first window, which stays: the driver makes one only from a window it has.
        self.call("POST", "/window", {"handle": self._first_window})
        # A window, not a tab: MiniBrowser shows one tab of a window, and hides the others.
        handle = self.call("POST", "/window/new", {"type": "window"})["handle"]
        page = Page(self, handle)
        self._pages.append(page)
        return page

    def processes(self):
        ids = []
        for process in self.processes_started:
            ids += devtools.session_processes(process.pid)
        return ids

    def close(self):
        if self.session is not None:
            try:
                self._request("DELETE", "/session/%s" % self.session, timeout=10)
            except (OSError, WebDriverError):
                pass
            self.session = None
        for process in reversed(self.processes_started):
            if process.poll() is None:
                process.terminate()
            devtools.end_session(process, 10)
        self.processes_started = []
        devtools.remove_profile(self)


class Page:
    def __init__(self, browser, handle):
        self.browser = browser
        self.handle = handle
        self._scripts = []
        self._copies = []

    def _use(self):
        self.browser.call("POST", "/window", {"handle": self.handle})

    def call(self, method, path, body=None, timeout=30):
        self._use()
        return self.browser.call(method, path, body, timeout)

    def close(self):
        self._use()
        self.browser.call("DELETE", "/window")
        self.browser.call("POST", "/window", {"handle": self.browser._first_window})
        for copy in self._copies:
            if os.path.exists(copy):
                os.remove(copy)
        harness.INJECTED.pop(id(self), None)

    def set_device_scale(self, factor, width=1024, height=768):
        """A viewport of WIDTH x HEIGHT CSS pixels, at once where a page is shown; FACTOR
        must be the browser's scale."""
        if factor != self.browser.scale:
            raise WebDriverError("this WebKit runs at scale %s, not %s" % (self.browser.scale,
                                                                             factor))
        self._viewport = (width, height)
        if getattr(self, "_shown", False):
            # The window's frame and bars around the viewport are known by now: one request.
            self._use()
            self.browser.call("POST", "/window/rect", {"width": width + self._chrome[0],
                                                       "height": height + self._chrome[1]})

    def _fit_viewport(self):
        """Sizes the window so that its viewport is the one asked for."""
        width, height = getattr(self, "_viewport", self.browser.window_size)
        rect = {"width": width, "height": height}
        for _ in range(3):
            self.browser.call("POST", "/window/rect", rect)
            inner = self._execute("[innerWidth, innerHeight]")
            if inner == [width, height]:
                self._chrome = (rect["width"] - width, rect["height"] - height)
                return
            rect = {"width": rect["width"] + width - inner[0],
                    "height": rect["height"] + height - inner[1]}
        raise WebDriverError("the viewport is %s, not %dx%d" % (inner, width, height))

    def add_init_script(self, source):
        self._scripts.append(source)

    def disable_scripts(self):
        raise WebDriverError("WebKitWebDriver cannot turn JavaScript off in a tab")

    def navigate(self, url, timeout=60):
        self._use()
        with open(os.path.join(HERE, "page_errors.js")) as f:
            scripts = [f.read()] + self._scripts
        injection = "".join("<script>\n%s\n</script>\n" % s for s in scripts)
        parts = urllib.parse.urlsplit(url)
        if parts.scheme == "file":
            # A copy beside the file, with the scripts put in, so that what it names is found.
            path = urllib.parse.unquote(parts.path)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            copy = os.path.join(os.path.dirname(path), ".instrumented-%d-%s" % (
                id(self), os.path.basename(path)))
            with open(copy, "w", encoding="utf-8") as f:
                f.write(harness.inject_into_html(text, injection))
            self._copies.append(copy)
            url = "file://" + urllib.parse.quote(copy)
        else:
            harness.INJECTED[id(self)] = injection
            url += ("&" if parts.query else "?") + "quorvantel-inject=%d" % id(self)
        self.browser.call("POST", "/url", {"url": "about:blank"})
        self._fit_viewport()
        self.browser.call("POST", "/url", {"url": url}, timeout=timeout)
        self._shown = True

    def _execute(self, expression, timeout=30):
        script = ("const done = arguments[arguments.length - 1];"
                  "(async () => JSON.stringify(await (%s)))().then("
                  "(value) => done({value: value}), (error) => done({error: String(error && "
                  "(error.stack || error))}));" % expression)
        reply = self.browser.call("POST", "/execute/async", {"script": script, "args": []},
                                  timeout=timeout + 5)
        if reply is None:
            return None
        if "error" in reply:
            raise WebDriverError("the page's script failed: %s" % reply["error"])
        return None if reply.get("value") is None else json.loads(reply["value"])

    def evaluate(self, expression, timeout=30):
        self._use()
        return self._execute(expression, timeout)

    def press(self, name):
        key = KEYS[name]
        self.call("POST", "/actions", {"actions": [
            {"type": "key", "id": "keyboard", "actions": [
                {"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}]})
        self.browser.call("DELETE", "/actions")

    def click(self, x, y):
        self.call("POST", "/actions", {"actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
                         {"type": "pointerDown", "button": 0},
                         {"type": "pointerUp", "button": 0}]}]})
        self.browser.call("DELETE", "/actions")

    def screenshot(self):
        # Its screenshot of a page that draws all the time does not come on this machine
        # (the driver waits for a paint that never settles), and the session ends with it.
        raise WebDriverError("WebKitWebDriver takes no screenshot of a page that keeps drawing")

    def expect_load(self):
        pass

    def wait_for_load(self, timeout=30):
        """Waits until the page that a click started to load has loaded."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                if self.evaluate("document.readyState") == "complete":
                    return
            except WebDriverError:
                pass
            if time.monotonic() > deadline:
                raise WebDriverError("the page did not load within %s s" % timeout)
            time.sleep(0.05)

    def console_errors(self):
        """What the page recorded as errors since it loaded (page_errors.js)."""
        return self.evaluate("window.quorvantelErrors || []")
