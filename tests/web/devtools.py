"""A private headless Chromium, driven over the DevTools protocol.

Browser starts chromium with a profile of its own in a scratch folder (its home and
temporary files too, so that nothing it writes outlives it), talks to it over the
protocol's WebSocket and ends it when closed, removing the folder. Page is its one tab:
navigation, script evaluation, keys as a person types them, the device's metrics, and
every error the page reports on its console.
"""

import ctypes
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

import websocket


class DevToolsError(RuntimeError):
    pass


def find_program(variable, names, package, error):
    """The program named by the environment variable VARIABLE if set, else the first of NAMES
    on PATH; ERROR (an exception class) saying which package to install if none is there."""
    named = os.environ.get(variable)
    if named:
        return named
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise error("%s is not installed (apt-get install %s)" % (names[0], package))


def find_chromium():
    """The chromium to run: QUORVANTEL_CHROMIUM if set, else the first on PATH."""
    return find_program("QUORVANTEL_CHROMIUM", ("chromium", "chromium-browser"), "chromium",
                        DevToolsError)


def _adopt_orphans():
    """Makes this process the one that the browser's processes fall to when the browser
    ends before them (its zygotes do), so that they are waited for here and none is left
    as a zombie."""
    set_child_subreaper = 36
    ctypes.CDLL(None, use_errno=True).prctl(set_child_subreaper, 1, 0, 0, 0)


def session_processes(session):
    """The ids of all the processes of the session SESSION (a browser started with a session
    of its own, and its helpers), its leader among them."""
    ids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[3]) == session:  # the sixth field: the session id
            ids.append(int(entry))
    return ids


def end_session(process, patience):
    """Waits up to PATIENCE seconds for a browser process told to end, then ends its group;
    any process of its session left goes now, and each is waited for once it has fallen to
    this process."""
    try:
        process.wait(timeout=patience)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
    for pid in session_processes(process.pid):
        try:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass


def remove_profile(browser):
    """Closes the browser's log, if it keeps one, and removes its folder."""
    if getattr(browser, "_log", None):
        browser._log.close()
    shutil.rmtree(browser.folder, ignore_errors=True)


def wait_for_port_file(process, path, parse, timeout_s, name, what, error, log_text):
    """What PARSE makes of the file at PATH, once the browser PROCESS (called NAME) has written
    it whole: PARSE returns None, or raises ValueError or KeyError, for a file it cannot take
    yet. ERROR, with the browser's log (LOG_TEXT), where the browser ends first or has not
    opened its WHAT port within TIMEOUT_S."""
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise error("%s ended with status %d at start:\n%s" %
                        (name, process.returncode, log_text()))
        try:
            with open(path) as f:
                found = parse(f.read())
            if found is not None:
                return found
        except (FileNotFoundError, ValueError, KeyError):
            pass
        time.sleep(0.02)
    raise error("%s did not open its %s port within %d s" % (name, what, timeout_s))


def receive_json(socket, deadline, waiting_for, error):
    """The next message on the WebSocket SOCKET, read as JSON; ERROR where none comes before
    the monotonic DEADLINE, for the answer to WAITING_FOR."""
    remaining = deadline - time.monotonic()
    if remaining <= 0:
        raise error("no answer to %s in time" % waiting_for)
    socket.settimeout(remaining)
    try:
        return json.loads(socket.recv())
    except websocket.WebSocketTimeoutException:
        raise error("no answer to %s in time" % waiting_for) from None


class Session:
    """What the three browsers' drivers share: the end of the browser's log, which it writes
    into LOG_NAME in its folder, and its end where a `with` block ends."""

    log_name = None

    def log_text(self):
        try:
            with open(os.path.join(self.folder, self.log_name), errors="replace") as f:
                return f.read()[-4000:]
        except OSError:
            return ""

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


class Browser(Session):
    """One headless Chromium on a new, empty profile."""

    log_name = "chromium.log"

    def __init__(self, window_size=(1024, 768), extra_arguments=()):
        _adopt_orphans()
        self.folder = tempfile.mkdtemp(prefix="quorvantel-web-")
        self.process = None
        self.socket = None
        self._next_id = 0
        self._events = []
        try:
            self._start(window_size, extra_arguments)
        except BaseException:
            self.close()
            raise

    def _start(self, window_size, extra_arguments):
        profile = os.path.join(self.folder, "profile")
        home = os.path.join(self.folder, "home")
        temporary = os.path.join(self.folder, "tmp")
        for path in (profile, home, temporary):
            os.mkdir(path)
        arguments = [
            find_chromium(),
            "--headless",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-extensions",
            "--mute-audio",
            "--user-data-dir=" + profile,
            "--remote-debugging-port=0",
            "--window-size=%d,%d" % window_size,
            *extra_arguments,
        ]
        if os.geteuid() == 0:
            arguments.append("--no-sandbox")  # chromium refuses to sandbox as root
        arguments.append("about:blank")
        environment = dict(os.environ, HOME=home, TMPDIR=temporary,
                           XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_CACHE_HOME=os.path.join(home, ".cache"))
        self._log = open(os.path.join(self.folder, self.log_name), "wb")
        # A session of its own, so that all its processes can be told apart and ended.
        self.process = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=self._log,
                                        stderr=subprocess.STDOUT, env=environment,
                                        start_new_session=True)
        address = self._wait_for_address(os.path.join(profile, "DevToolsActivePort"))
        # Chromium refuses a WebSocket whose handshake names an origin it does not know.
        self.socket = websocket.create_connection(address, suppress_origin=True, timeout=30)

    def _wait_for_address(self, port_file):
        def address(text):
            lines = text.split("\n")
            if len(lines) >= 2 and lines[1]:
                return "ws://127.0.0.1:%s%s" % (lines[0], lines[1])
            return None
        return wait_for_port_file(self.process, port_file, address, 30, "chromium", "DevTools",
                                  DevToolsError, self.log_text)

    def processes(self):
        """The ids of all the processes of the browser's session, the browser among them."""
        return session_processes(self.process.pid)

    def call(self, method, params=None, session=None, timeout=30):
        """Sends one command and returns its result; events that come meanwhile are kept."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        while True:
            reply = self._receive(deadline, method)
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise DevToolsError("%s: %s" % (method, reply["error"].get("message")))
                return reply.get("result", {})

    def _receive(self, deadline, waiting_for):
        message = receive_json(self.socket, deadline, waiting_for, DevToolsError)
        if "method" in message:
            self._events.append(message)
        return message

    def wait_for_event(self, method, session=None, timeout=30, after=0):
        """The first event METHOD of SESSION among those kept from index AFTER on, waiting
        for it if it has not come yet; returns the event and the index after it."""
        deadline = time.monotonic() + timeout
        index = after
        while True:
            while index < len(self._events):
                event = self._events[index]
                index += 1
                if event["method"] == method and event.get("sessionId") == session:
                    return event, index
            self._receive(deadline, method)

    def events(self, session=None, after=0):
        """The events of SESSION kept from index AFTER on."""
        return [e for e in self._events[after:] if e.get("sessionId") == session]

    def page(self):
        """The tab the browser opened with, attached."""
        targets = self.call("Target.getTargets")["targetInfos"]
        tab = next(t for t in targets if t["type"] == "page")
        return self._attach(tab["targetId"])

    def new_page(self):
        """A new tab in front of the others, attached."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        return self._attach(target)

    def _attach(self, target):
        session = self.call("Target.attachToTarget",
                            {"targetId": target, "flatten": True})["sessionId"]
        return Page(self, session, target)

    def close(self):
        """Ends the browser and waits for it, then removes its folder."""
        if self.socket is not None:
            try:
                self.call("Browser.close", timeout=5)
            except (DevToolsError, OSError, websocket.WebSocketException):
                pass
            self.socket.close()
            self.socket = None
        if self.process is not None:
            end_session(self.process, 10)
            self.process = None
        remove_profile(self)


# Keys as a person's keyboard sends them: the key, its code and its Windows key code.
KEYS = {
    "Enter": {"key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13, "text": "\r"},
    "Escape": {"key": "Escape", "code": "Escape", "windowsVirtualKeyCode": 27},
    "a": {"key": "a", "code": "KeyA", "windowsVirtualKeyCode": 65, "text": "a"},
}


class Page:
    """The browser's tab: its console is watched from the moment it is attached."""

    def __init__(self, browser, session, target):
        self.browser = browser
        self.session = session
        self.target = target
        self._navigated_at = 0
        for domain in ("Page", "Runtime", "Log"):
            self.call(domain + ".enable")

    def call(self, method, params=None, timeout=30):
        return self.browser.call(method, params, self.session, timeout)

    def close(self):
        self.browser.call("Target.closeTarget", {"targetId": self.target})

    def set_device_scale(self, factor, width=1024, height=768):
        """Emulates a screen of FACTOR device pixels to the CSS pixel, from the next load."""
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": factor,
                   "mobile": False})

    def add_init_script(self, source):
        """Runs SOURCE in the page, from the next load on, before the page's own scripts."""
        self.call("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def disable_scripts(self):
        """Turns JavaScript off in the tab."""
        self.call("Emulation.setScriptExecutionDisabled", {"value": True})

    def screenshot(self):
        """The viewport as a PNG in base64, in device pixels."""
        return self.call("Page.captureScreenshot", {"format": "png"})["data"]

    def navigate(self, url, timeout=30):
        """Loads URL and waits for its load event."""
        self.expect_load()
        result = self.call("Page.navigate", {"url": url})
        if result.get("errorText"):
            raise DevToolsError("cannot load %s: %s" % (url, result["errorText"]))
        self.wait_for_load(timeout)

    def evaluate(self, expression, timeout=30):
        """The value of EXPRESSION in the page (awaited if it is a promise), as JSON gives it."""
        result = self.call("Runtime.evaluate",
                           {"expression": expression, "returnByValue": True,
                            "awaitPromise": True, "timeout": timeout * 1000},
                           timeout=timeout + 5)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise DevToolsError("the page's script failed: %s" % text)
        return result["result"].get("value")

    def press(self, name):
        """Presses and releases the key NAME (one of KEYS) as a keyboard does."""
        key = KEYS[name]
        self.call("Input.dispatchKeyEvent", {"type": "keyDown", **key})
        self.call("Input.dispatchKeyEvent",
                  {"type": "keyUp", **{k: v for k, v in key.items() if k != "text"}})

    def click(self, x, y):
        """Clicks the left mouse button at (X, Y) of the viewport, in CSS pixels."""
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                   "button": "left", "clickCount": 1})

    def expect_load(self):
        """Marks the moment from which wait_for_load looks for the next load."""
        self._navigated_at = len(self.browser._events)

    def wait_for_load(self, timeout=30):
        self.browser.wait_for_event("Page.loadEventFired", self.session, timeout,
                                    self._navigated_at)

    def console_errors(self):
        """What the page has reported as an error since its last navigation: errors on
        its console, exceptions its scripts did not catch, and resources that failed."""
        errors = []
        for event in self.browser.events(self.session, self._navigated_at):
            method, params = event["method"], event["params"]
            if method == "Runtime.consoleAPICalled" and params["type"] in ("error", "assert"):
                errors.append("console.%s: %s" % (params["type"], " ".join(
                    str(a.get("value", a.get("description", ""))) for a in params["args"])))
            elif method == "Runtime.exceptionThrown":
                details = params["exceptionDetails"]
                errors.append("uncaught: %s" % (
                    details.get("exception", {}).get("description") or details.get("text")))
            elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
                entry = params["entry"]
                errors.append("%s: %s %s" % (entry["source"], entry["text"],
                                             entry.get("url", "")))
        return errors
