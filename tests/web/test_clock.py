"""The page's clock (src/platform/portable/clock/browser_clock.js) on a virtual browser in
node (clock_on_virtual_time.js), exactly: where the clock steps by a whole millisecond and
timers end late, as in WebKit, the wait that ends as a timer falls due ends at its
deadline's step, where a timer would end it a step late about as often as not; where timers
keep time, that wait costs no message more than any other, even after they ran late while
the page loaded.

Needs node; no web build.

    python3 tests/web/test_clock.py [-v] [unittest options]
"""

import json
import os
import shutil
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LIBRARY = os.path.join(ROOT, "src", "platform", "portable", "clock", "browser_clock.js")
# The idle loop's waits while the page loads, enough for the clock to have measured its
# timers; then the waits measured, for deadlines at phases all through a millisecond.
IDLE_WAITS = 800
MEASURED_WAITS = 100


def run_clock(step_ms, timer_late_ms, message_ms, late_while_loading_ms=None):
    node = shutil.which("node") or shutil.which("nodejs")
    if not node:
        raise AssertionError("node is not installed (scripts/test.sh installs it)")
    browser = {"stepMs": step_ms, "timerLateMs": timer_late_ms, "messageMs": message_ms,
               "idleWaits": IDLE_WAITS, "closeWaits": MEASURED_WAITS}
    if late_while_loading_ms is not None:
        browser.update(loadTimerLateMs=late_while_loading_ms, loadWaits=IDLE_WAITS // 3)
    done = subprocess.run([node, os.path.join(HERE, "clock_on_virtual_time.js"), LIBRARY,
                           json.dumps(browser)], capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError("the clock on virtual time failed:\n" + done.stderr)
    return json.loads(done.stdout)


class ClockOnVirtualTime(unittest.TestCase):

    def test_where_timers_run_late_a_ticks_wait_ends_on_its_step(self):
        # WebKitGTK: a whole-millisecond clock, timers 0.45 ms late, messages in the page.
        waits = run_clock(step_ms=1, timer_late_ms=0.45, message_ms=0.02)
        self.assertAlmostEqual(waits["lateness"], 0.45, delta=0.1)
        self.assertEqual(set(waits["closeStepsLate"]), {0},
                         "the waits that end as a timer falls due, in clock steps late")
        # The browser as told puts a plain wait a step late often, as WebKit did the ticks.
        self.assertGreater(waits["plainStepsLate"].count(1), MEASURED_WAITS // 4)

    def test_where_timers_keep_time_a_ticks_wait_costs_no_more_messages(self):
        cases = {"Firefox: a whole-millisecond clock, timers 0.2 ms late": (1, 0.2, 0.03),
                 "Chromium: a 0.1 ms clock, timers 0.15 ms late": (0.1, 0.15, 0.03),
                 "Firefox, on a machine busy while the page loaded": (1, 0.1, 0.03, 0.5)}
        for name, browser in cases.items():
            with self.subTest(name):
                waits = run_clock(*browser)
                # One message for every third timer in both, which the order of the waits
                # may shift by one.
                self.assertLessEqual(sum(waits["closeMessages"]),
                                     sum(waits["plainMessages"]) + 1)


if __name__ == "__main__":
    unittest.main()
