"""Measures the page in headless Chromium, and then in Firefox ESR and WebKitGTK, and prints
a table for each.

    python3 bench/web/measure_page.py [--seconds N] [--loads N] [--engines LIST] BUILD_WEB

Runs the built page (BUILD_WEB: index.html and its files) for N seconds (20 by default) in
one private headless Chromium, and beside it, over the same seconds, the same browser
showing floor.html: a blank page whose script only sleeps 1 ms at a time as the page's
clock sleeps, the floor of a page that polls every millisecond; and a third showing
floor.html?draw, which also puts a small strip on a canvas every 20 ms, the floor of a
page that polls and shows 50 frames a second; and a fourth showing floor.html?pace, the
pace floor, a bare page that puts that strip on a canvas from a 20 ms timer, set again
each time. It reads the CPU time of all the processes of the first three browsers over the
run less its first two seconds, the page's pace from its own record of each present beside
the pace floor's, the first frame after navigation over a few fresh loads, and the bytes of
the page's files, raw and gzipped. Then the same four pages in each other engine
(--engines, "chromium,firefox,webkit" by default; an engine that is not installed is left
out with a line that says so): the page's CPU beside that engine's floor and drawing floor,
and its pace beside the pace floor's. WebKit's processes include its private Xvfb's, for
each alike.
"""

import argparse
import ctypes
import glob
import gzip
import os
import re
import statistics
import sys
import time
import zipfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))

import bidi  # noqa: E402
import devtools  # noqa: E402
import harness  # noqa: E402
import webkit  # noqa: E402

ENGINE_NAMES = {"chromium": "headless Chromium", "firefox": "headless Firefox ESR",
                "webkit": "WebKitGTK (MiniBrowser on a private Xvfb)"}

WARM_UP_S = 2
# An interval between presents this long or longer holds a rest; the ticks are 20 ms.
REST_MS = 100
# Kept by the page's hook, from the page's own record of each present: when the canvas
# changed, and when the program took up the work (a tick's present: the tick).
RECORDER = ("window.benchPresents = []; window.onQuorvantelPresent = "
            "(e) => benchPresents.push([e.time, e.began]);")

_libc = ctypes.CDLL(None, use_errno=True)


def cpu_seconds(pid):
    """The CPU time process PID has used so far, all its threads; None once it is gone."""
    clock = ctypes.c_int()
    if _libc.clock_getcpuclockid(pid, ctypes.byref(clock)) != 0:
        return None
    try:
        return time.clock_gettime(clock.value)
    except OSError:
        return None


def process_kind(pid):
    """What a browser's process is: the browser, a renderer, the GPU process, a utility
    by its service (the network, storage...), a zygote."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            # Chromium's helpers rewrite their command line as one string.
            command = f.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return "gone"
    if "--type=" not in command:
        # Firefox's and WebKit's processes go by their names.
        try:
            with open("/proc/%d/comm" % pid) as f:
                name = f.read().strip()
        except OSError:
            return "gone"
        if name not in ("chromium", "headless_shell", "chrome"):
            return name
    kind = re.search(r"--type=(\S+)", command)
    service = re.search(r"--utility-sub-type=(\w+)", command)
    if not kind:
        return "browser"
    if kind.group(1) == "utility" and service:
        return service.group(1)
    return kind.group(1).replace("gpu-process", "GPU")


class Usage:
    """The CPU time of a browser's processes from one moment on."""

    def __init__(self, browser):
        self.browser = browser
        self.start = {pid: cpu_seconds(pid) for pid in browser.processes()}

    def since(self):
        """The CPU seconds each kind of process used since the start."""
        used = {}
        for pid in self.browser.processes():
            now = cpu_seconds(pid)
            if now is None:
                continue
            kind = process_kind(pid)
            used[kind] = used.get(kind, 0) + now - (self.start.get(pid) or 0)
        return used


def quantile(values, q):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, round(q * len(ordered) + 0.5) - 1))]


def first_frame(browser, url):
    """In a new tab, the times from the navigation to the page's first present (the
    canvas's first fill) and to its second (the first tick's frame)."""
    page = browser.new_page()
    try:
        page.call("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
        page.navigate(url)
        return page.evaluate("""new Promise(done => { const look = () =>
            benchPresents.length >= 2 ? done([benchPresents[0][0], benchPresents[1][0]]) :
                setTimeout(look, 5); look(); })""")
    finally:
        page.close()


def milliseconds(value):
    """VALUE in ms to the microsecond, or that the page did not measure it."""
    return "not measured" if value is None else "%.3f ms" % value


def pace_floor_line(draws):
    """The row for the pace floor, from the times it put its strips over the run."""
    intervals = [b - a for a, b in zip(draws, draws[1:])]
    if not intervals:
        return "| the pace floor | no strips put | |"
    return ("| the pace floor: a bare page that puts a strip on a canvas of the page's kind "
            "from a timer of 20 ms, set again at each, beside it: ticks per second; median "
            "interval | %.2f; %.3f ms | |" % (1000 / statistics.mean(intervals),
                                             statistics.median(intervals)))


def listing(values, digits=1):
    return ", ".join("%.*f" % (digits, v) for v in values)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--loads", type=int, default=5)
    parser.add_argument("--engines", default="chromium,firefox,webkit")
    parser.add_argument("build_web")
    options = parser.parse_args()
    # The page's files: those the release archive carries, less the licence.
    archives = glob.glob(os.path.join(options.build_web, "quorvantel-*-web.zip"))
    if len(archives) != 1:
        sys.exit("measure_page: no one release archive in %s" % options.build_web)
    with zipfile.ZipFile(archives[0]) as archive:
        # The served page's files (the page in one file and the icons that only an
        # installed page fetches are told apart).
        files = sorted(name for name in archive.namelist()
                       if name not in ("LICENSE", "quorvantel.html", "icon-192.png",
                                       "icon-512.png"))

    with harness.StaticServer(options.build_web) as page_server, \
            harness.StaticServer(HERE) as floor_server, \
            devtools.Browser() as page_browser, devtools.Browser() as floor_browser, \
            devtools.Browser() as drawing_browser, devtools.Browser() as pace_browser:
        page = page_browser.page()
        floor = floor_browser.page()
        drawing = drawing_browser.page()
        pace = pace_browser.page()
        page.call("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
        page.navigate(page_server.url("index.html"))
        floor.navigate(floor_server.url("floor.html"))
        drawing.navigate(floor_server.url("floor.html?draw"))
        pace.navigate(floor_server.url("floor.html?pace"))
        time.sleep(WARM_UP_S)
        usages = [Usage(b) for b in (page_browser, floor_browser, drawing_browser)]
        pace_began = pace.evaluate("performance.now()")
        began = time.monotonic()
        time.sleep(max(0, options.seconds - WARM_UP_S))
        page_used, floor_used, drawing_used = [usage.since() for usage in usages]
        measured = time.monotonic() - began
        # The first present is the canvas's first fill; the ticks' follow.
        presents = [taken for _, taken in page.evaluate("benchPresents")[1:]]
        lateness = page.evaluate("window.quorvantelTimerLateness")
        sleeps = floor.evaluate("floorSleeps")
        pace_draws = [ms for ms in pace.evaluate("floorDraws") if ms >= pace_began]
        errors = page.console_errors() + floor.console_errors() + drawing.console_errors() + \
            pace.console_errors()
        pace.close()
        drawing.close()
        floor.close()
        page.close()
        loads = [first_frame(page_browser, page_server.url("index.html"))
                 for _ in range(options.loads)]

    # To the nanosecond: the page's times are in steps of 0.1 ms or finer, and their
    # differences carry the last bits of double precision.
    intervals = [round(b - a, 6) for a, b in zip(presents, presents[1:])]
    status = 0
    ticks = [ms for ms in intervals if ms < REST_MS]
    rests = [ms for ms in intervals if ms >= REST_MS]
    share = lambda used: sum(used.values()) / measured  # noqa: E731
    floor_share, page_share, drawing_share = share(floor_used), share(page_used), \
        share(drawing_used)

    print("| figure (%.1f s run; CPU over the same %.1f s) | measured | goal |" %
          (options.seconds, measured))
    print("|---|---|---|")
    print("| a blank page that only sleeps 1 ms in a loop, all its browser's processes, share "
          "of one core (%.3f ms a sleep) | %.2f %% | the floor |" %
          (1000 * options.seconds / max(sleeps, 1), 100 * floor_share))
    print("| the page, all its browser's processes, share of one core | %.2f %% (%.2f times "
          "the floor, %.2f times the drawing floor) | at most 1.5 times the floor |" % (
              100 * page_share, page_share / floor_share, page_share / drawing_share))
    print("| the drawing floor: the same blank page putting 4 x 240 pixels on a canvas every "
          "20 ms, all its browser's processes, share of one core | %.2f %% (%.2f times the "
          "floor) | |" %
          (100 * drawing_share, drawing_share / floor_share))
    for kind in sorted(set(page_used) | set(floor_used), key=lambda k: -page_used.get(k, 0)):
        print("| its %s process, beside the floor's and the drawing floor's | %.2f %%, %.2f %%, "
              "%.2f %% | |" % (kind, 100 * page_used.get(kind, 0) / measured,
                               100 * floor_used.get(kind, 0) / measured,
                               100 * drawing_used.get(kind, 0) / measured))
    print("| navigation to the first frame, %d fresh loads (to the canvas's first fill) | "
          "%s ms (%s ms) | at most 300 ms |" % (len(loads), listing(l[1] for l in loads),
                                                listing(l[0] for l in loads)))
    print("| the page's timers' lateness | %s | |" % milliseconds(lateness))
    if ticks:
        print("| ticks per second while the halves move | %.2f | 50 at most |" %
              (1000 / statistics.mean(ticks)))
        print("| tick interval, shortest | %.3f ms | at least 20.000 ms |" % min(ticks))
        print("| tick interval, median | %.3f ms | 20.0 to 20.3 ms |" % statistics.median(ticks))
        print("| tick interval, under 20.000 ms | %d of %d | none |" %
              (sum(ms < 20 for ms in ticks), len(ticks)))
        print("| tick interval, 99th percentile (longest) | %.2f ms (%.2f ms) | |" %
              (quantile(ticks, 0.99), max(ticks)))
        print(pace_floor_line(pace_draws))
    print("| each rest | %s ms | at least 500.0 ms |" % listing(rests))
    total_raw = total_gzipped = 0
    for name in files:
        with open(os.path.join(options.build_web, name), "rb") as f:
            data = f.read()
        gzipped = len(gzip.compress(data, 9, mtime=0))
        total_raw += len(data)
        total_gzipped += gzipped
        print("| %s, raw (gzipped) | %d bytes (%d) | |" % (name, len(data), gzipped))
    print("| the page's files in all, raw (gzipped) | %.1f KB (%.1f KB) | at most 64 KB "
          "gzipped |" % (total_raw / 1024, total_gzipped / 1024))
    with open(os.path.join(options.build_web, "quorvantel.html"), "rb") as f:
        data = f.read()
    print("| quorvantel.html, the page in one file, raw (gzipped) | %d bytes (%d) | at most "
          "80 KB gzipped |" % (len(data), len(gzip.compress(data, 9, mtime=0))))
    if errors:
        print("errors on the consoles:", *errors, sep="\n  ")
        status = 1
    for engine in options.engines.split(","):
        if engine != "chromium":
            status |= measure_engine(engine, options)
    return status


def measure_engine(engine, options):
    """The page beside the floor and the drawing floor in ENGINE: their CPU and its pace."""
    make = {"firefox": bidi.Browser, "webkit": webkit.Browser}[engine]
    print()
    print("== the web page in %s, run for %.0f seconds ==" % (ENGINE_NAMES[engine],
                                                              options.seconds))
    browsers = []
    try:
        with harness.StaticServer(options.build_web) as page_server, \
                harness.StaticServer(HERE) as floor_server:
            try:
                for _ in range(4):
                    browsers.append(make())
            except (bidi.BiDiError, webkit.WebDriverError) as error:
                print("left out: %s" % error)
                return 0
            page, floor, drawing, pace = [b.new_page() for b in browsers]
            page.add_init_script(RECORDER)
            page.navigate(page_server.url("index.html"))
            floor.navigate(floor_server.url("floor.html"))
            drawing.navigate(floor_server.url("floor.html?draw"))
            pace.navigate(floor_server.url("floor.html?pace"))
            time.sleep(WARM_UP_S)
            usages = [Usage(b) for b in browsers[:3]]
            pace_began = pace.evaluate("performance.now()")
            began = time.monotonic()
            time.sleep(max(0, options.seconds - WARM_UP_S))
            used = [usage.since() for usage in usages]
            measured = time.monotonic() - began
            try:
                presents = [taken for _, taken in page.evaluate("benchPresents")[1:]]
                step = page.evaluate("quorvantelClockStep")
                lateness = page.evaluate("window.quorvantelTimerLateness")
                errors = page.console_errors()
            except (bidi.BiDiError, webkit.WebDriverError) as error:
                print("the page's browser ended its session: %s" % error)
                return 1
            try:
                sleeps = floor.evaluate("floorSleeps")
                errors += floor.console_errors()
                errors += drawing.console_errors()
                pace_draws = [ms for ms in pace.evaluate("floorDraws") if ms >= pace_began]
                errors += pace.console_errors()
            except (bidi.BiDiError, webkit.WebDriverError) as error:
                # Seen only in WebKitGTK, whose web process for a page stops now and then
                # on a check of its own.
                print("a floor's browser ended its session, which leaves the figures without "
                      "the floors: %s" % error)
                return 1
    finally:
        for b in browsers:
            b.close()
    page_share, floor_share, drawing_share = [sum(u.values()) / measured for u in used]
    intervals = [round(b - a, 6) for a, b in zip(presents, presents[1:])]
    ticks = [ms for ms in intervals if ms < REST_MS]
    rests = [ms for ms in intervals if ms >= REST_MS]
    print("| figure (CPU over %.1f s) | measured | goal |" % measured)
    print("|---|---|---|")
    print("| the floor: a blank page that only sleeps 1 ms in a loop (%.3f ms a sleep) | "
          "%.2f %% of one core | |" % (1000 * options.seconds / max(sleeps, 1),
                                       100 * floor_share))
    print("| the drawing floor: the same, putting 4 x 240 pixels on a canvas every 20 ms | "
          "%.2f %% (%.2f times the floor) | |" % (100 * drawing_share,
                                                   drawing_share / floor_share))
    print("| the page | %.2f %% (%.2f times the floor, %.2f times the drawing floor) | |" % (
        100 * page_share, page_share / floor_share, page_share / drawing_share))
    for kind in sorted(used[0], key=lambda k: -used[0][k]):
        print("| its %s processes, beside the floor's and the drawing floor's | %.2f %%, "
              "%.2f %%, %.2f %% | |" % (kind, 100 * used[0][kind] / measured,
                                        100 * used[1].get(kind, 0) / measured,
                                        100 * used[2].get(kind, 0) / measured))
    print("| the page's clock step; its timers' lateness | %g ms; %s | |" %
          (step, milliseconds(lateness)))
    if ticks:
        print("| ticks per second while the halves move | %.2f | at least 49 |" %
              (1000 / statistics.mean(ticks)))
        print("| tick interval, shortest; median | %.3f ms; %.3f ms | at least 20.000 ms; "
              "20.0 to 20.3 ms |" % (min(ticks), statistics.median(ticks)))
        print("| tick interval, under 20.000 ms; at 20 ms to the clock's step | %d of %d; %d |" %
              (sum(ms < 20 for ms in ticks), len(ticks),
               sum(abs(ms - 20) < max(step, 0.0005) for ms in ticks)))
        print("| tick interval, 99th percentile (longest) | %.2f ms (%.2f ms) | |" %
              (quantile(ticks, 0.99), max(ticks)))
        print(pace_floor_line(pace_draws))
    print("| each rest | %s ms | at least 500.0 ms |" % listing(rests))
    if errors:
        print("errors on the consoles:", *errors, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
