// The real clock in a web browser: the page's monotonic clock (performance.now, through
// emscripten_get_now), slept on by handing the thread back to the browser until the
// deadline has passed (browser_clock.js), so that the page goes on meanwhile. A sleep never
// ends before its deadline, and ends as soon after it as the browser allows.
#include "platform/portable/clock/browser_clock.h"

#include <emscripten.h>

#include <cmath>

#include "platform/portable/clock/clock.h"

// The wait, in browser_clock.js: returns once performance.now() reads deadlineMs or later,
// the page having run meanwhile. `closely` (0 or 1) for a wait that ends when a timer
// falls due, which the page ends as close to its deadline as it can.
extern "C" void quorvantel_clock_wait_until(double deadlineMs, int closely);

namespace {

class BrowserClock final : public platform::Clock {
 public:
  // Rounded to the nearest nanosecond, so that a time the page reads as a deadline's
  // millisecond value reads as that deadline here too.
  std::int64_t NowNs() override {
    lastReadingNs_ = std::llround(emscripten_get_now() * 1e6);
    return lastReadingNs_;
  }
  // Not a look at the time in the sense of LastReadingNs: messages are stamped with it.
  std::int64_t NowMs() override {
    return std::llround(emscripten_get_now() * 1e6) / platform::NanosecondsPerMillisecond;
  }
  void ExpectTimerDue(std::int64_t dueNs) override { timerDueNs_ = dueNs; }
  void SleepUntilNs(std::int64_t deadlineNs) override {
    const double deadlineMs = static_cast<double>(deadlineNs) / 1e6;
    if (emscripten_get_now() < deadlineMs) {
      quorvantel_clock_wait_until(deadlineMs, deadlineNs == timerDueNs_ ? 1 : 0);
    }
  }
  std::int64_t LastReadingNs() const { return lastReadingNs_; }

 private:
  std::int64_t lastReadingNs_ = 0;
  // When the next timer falls due, as last told; a sleep that ends then is the tick's.
  std::int64_t timerDueNs_ = -1;
};

BrowserClock& TheBrowserClock() {
  static BrowserClock clock;
  return clock;
}

}  // namespace

namespace platform {

Clock& RealClock() {
  return TheBrowserClock();
}

std::int64_t LastBrowserClockReadingNs() {
  return TheBrowserClock().LastReadingNs();
}

}  // namespace platform
