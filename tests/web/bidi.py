"""A private headless Firefox, driven over WebDriver BiDi at its --remote-debugging-port.

Browser starts firefox-esr on a new profile of its own in a scratch folder (its home and
temporary files too), talks to it over the protocol's WebSocket and ends it when closed,
removing the folder. Page is one of its tabs, with the same calls as devtools.Page:
navigation, script evaluation, keys and clicks as a person makes them, the viewport and
its device pixel ratio, screenshots, and every error the page reports on its console.
Debian has no geckodriver; Firefox speaks the protocol itself.
"""

import json
import os
import subprocess
import tempfile
import time

import websocket

import devtools


class BiDiError(RuntimeError):
    pass


def find_firefox():
    """The Firefox to run: QUORVANTEL_FIREFOX if set, else firefox-esr or firefox on PATH."""
    return devtools.find_program("QUORVANTEL_FIREFOX", ("firefox-esr", "firefox"), "firefox-esr",
                                 BiDiError)


# A profile that fetches nothing of its own: no updates, no telemetry, no remote settings,
# no first-run pages; scripts that run long are left alone.
PREFERENCES = {
    "app.update.disabledForTesting": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "extensions.update.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.captive-portal-service.enabled": False,
    "services.settings.server": "data:,",
    "dom.max_script_run_time": 0,
}

# Keys as WebDriver names them.
KEYS = {"Enter": "\ue007", "Escape": "\ue00c", "a": "a"}


def _value(remote):
    """A WebDriver BiDi remote value as Python's."""
    kind = remote.get("type")
    value = remote.get("value")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        return {"NaN": float("nan"), "Infinity": float("inf"), "-Infinity": float("-inf"),
                "-0": -0.0}.get(value, value) if isinstance(value, str) else value
    if kind in ("string", "boolean"):
        return value
    if kind == "array":
        return [_value(v) for v in value]
    if kind == "object":
        return {k if isinstance(k, str) else _value(k): _value(v) for k, v in value}
    raise BiDiError("a value of type %s cannot be read here" % kind)


class Browser(devtools.Session):
    """One headless Firefox on a new, empty profile."""

    engine = "firefox"
    log_name = "firefox.log"

    def __init__(self, window_size=(1024, 768), preferences=None):
        devtools._adopt_orphans()
        self.window_size = window_size
        self.preferences = dict(PREFERENCES, **(preferences or {}))
        self.folder = tempfile.mkdtemp(prefix="quorvantel-web-")
        self.process = None
        self.socket = None
        self._next_id = 0
        self._events = []
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        profile = os.path.join(self.folder, "profile")
        home = os.path.join(self.folder, "home")
        temporary = os.path.join(self.folder, "tmp")
        for path in (profile, home, temporary):
            os.mkdir(path)
        with open(os.path.join(profile, "user.js"), "w") as f:
            for name, value in self.preferences.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        arguments = [find_firefox(), "--headless", "--no-remote", "--profile", profile,
                     "--remote-debugging-port=0", "--width=%d" % self.window_size[0],
                     "--height=%d" % self.window_size[1], "about:blank"]
        environment = dict(os.environ, HOME=home, TMPDIR=temporary, MOZ_CRASHREPORTER_DISABLE="1",
                           XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_CACHE_HOME=os.path.join(home, ".cache"))
        environment.pop("DISPLAY", None)
        environment.pop("WAYLAND_DISPLAY", None)
        self._log = open(os.path.join(self.folder, self.log_name), "wb")
        self.process = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=self._log,
                                        stderr=subprocess.STDOUT, env=environment,
                                        start_new_session=True)
        port = self._wait_for_port(os.path.join(profile, "WebDriverBiDiServer.json"))
        self.socket = websocket.create_connection("ws://127.0.0.1:%d/session" % port,
                                                  suppress_origin=True, timeout=30)
        self.call("session.new", {"capabilities": {}})
        self.call("session.subscribe", {"events": ["log.entryAdded", "browsingContext.load"]})

    def _wait_for_port(self, port_file):
        return devtools.wait_for_port_file(
            self.process, port_file, lambda text: int(json.loads(text)["ws_port"]), 60,
            "firefox", "WebDriver BiDi", BiDiError, self.log_text)

    def processes(self):
        return devtools.session_processes(self.process.pid)

    def call(self, method, params=None, timeout=30):
        self._next_id += 1
        self.socket.send(json.dumps({"id": self._next_id, "method": method,
                                     "params": params or {}}))
        deadline = time.monotonic() + timeout
        while True:
            reply = self._receive(deadline, method)
            if reply.get("id") == self._next_id:
                if reply.get("type") == "error":
                    raise BiDiError("%s: %s: %s" % (method, reply.get("error"),
                                                    reply.get("message")))
                return reply.get("result", {})

    def _receive(self, deadline, waiting_for):
        message = devtools.receive_json(self.socket, deadline, waiting_for, BiDiError)
        if message.get("type") == "event":
            self._events.append(message)
        return message

    def events(self, after=0):
        return self._events[after:]

    def wait_for_event(self, method, context, timeout=30, after=0):
        deadline = time.monotonic() + timeout
        index = after
        while True:
            while index < len(self._events):
                event = self._events[index]
                index += 1
                if event["method"] == method and event["params"].get("context") == context:
                    return event, index
            self._receive(deadline, method)

    def new_page(self):
        """A new tab in front of the others."""
        context = self.call("browsingContext.create", {"type": "tab"})["context"]
        return Page(self, context)

    def close(self):
        if self.socket is not None:
            try:
                self.call("browser.close", timeout=5)
            except (BiDiError, OSError, websocket.WebSocketException):
                pass
            self.socket.close()
            self.socket = None
        if self.process is not None:
            devtools.end_session(self.process, 15)
            self.process = None
        devtools.remove_profile(self)


class Page:
    """One tab; its console is watched from the moment it is made."""

    def __init__(self, browser, context):
        self.browser = browser
        self.context = context
        self._navigated_at = len(browser._events)
        self._preloads = []
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "page_errors.js")) as f:
            self.add_init_script(f.read())

    def close(self):
        for script in self._preloads:
            self.browser.call("script.removePreloadScript", {"script": script})
        self.browser.call("browsingContext.close", {"context": self.context})

    def set_device_scale(self, factor, width=1024, height=768):
        """A viewport of WIDTH x HEIGHT CSS pixels at FACTOR device pixels to the CSS pixel."""
        self.browser.call("browsingContext.setViewport",
                          {"context": self.context, "viewport": {"width": width, "height": height},
                           "devicePixelRatio": factor})

    def add_init_script(self, source):
        """Runs SOURCE in the page, from the next load on, before the page's own scripts."""
        result = self.browser.call("script.addPreloadScript",
                                   {"functionDeclaration": "() => {\n%s\n}" % source,
                                    "contexts": [self.context]})
        self._preloads.append(result["script"])

    def disable_scripts(self):
        """Firefox turns JavaScript off for a whole profile only (javascript.enabled)."""
        raise BiDiError("Firefox turns JavaScript off only for a whole profile")

    def navigate(self, url, timeout=30):
        self._navigated_at = len(self.browser._events)
        self.browser.call("browsingContext.navigate",
                          {"context": self.context, "url": url, "wait": "complete"},
                          timeout=timeout)

    def expect_load(self):
        self._navigated_at = len(self.browser._events)

    def wait_for_load(self, timeout=30):
        self.browser.wait_for_event("browsingContext.load", self.context, timeout,
                                    self._navigated_at)

    def evaluate(self, expression, timeout=30):
        """The value of EXPRESSION in the page (awaited if it is a promise), as JSON gives it."""
        target = {"context": self.context}
        result = self.browser.call(
            "script.evaluate",
            {"expression": "(async () => JSON.stringify(await (%s)))()" % expression,
             "target": target, "awaitPromise": True,
             "resultOwnership": "none"}, timeout=timeout + 5)
        if result.get("type") == "exception":
            details = result.get("exceptionDetails", {})
            raise BiDiError("the page's script failed: %s" % details.get("text"))
        text = _value(result["result"])
        return None if text is None else json.loads(text)

    def press(self, name):
        key = KEYS[name]
        self.browser.call("input.performActions", {"context": self.context, "actions": [
            {"type": "key", "id": "keyboard", "actions": [
                {"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}]})

    def click(self, x, y):
        self.browser.call("input.performActions", {"context": self.context, "actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": [{"type": "pointerMove", "x": int(x), "y": int(y)},
                         {"type": "pointerDown", "button": 0},
                         {"type": "pointerUp", "button": 0}]}]})
        self.browser.call("input.releaseActions", {"context": self.context})

    def screenshot(self):
        """The viewport as a PNG in base64, in device pixels."""
        return self.browser.call("browsingContext.captureScreenshot",
                                 {"context": self.context})["data"]

    def console_errors(self):
        """What the page has reported as an error on its console since its last navigation:
        console errors and exceptions its scripts did not catch. Firefox passes on no
        resource that failed: the page's own record of those is read by the tests."""
        errors = []
        for event in self.browser.events(self._navigated_at):
            if event["method"] != "log.entryAdded":
                continue
            entry = event["params"]
            if entry.get("source", {}).get("context") != self.context:
                continue
            if entry.get("level") == "error":
                errors.append("%s: %s" % (entry.get("type"), entry.get("text")))
        recorded = self.evaluate("window.quorvantelErrors || []")
        return errors + [e for e in recorded or [] if e.startswith("resource: ")]
