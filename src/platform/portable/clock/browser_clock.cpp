// The real clock in a web browser: the page's monotonic clock (performance.now, through
// emscripten_get_now), slept on by handing the thread back to the browser until the
// deadline has passed (browser_clock.js), so that the page goes on meanwhile. A sleep never
// ends before its deadline, and ends as soon after it as the browser allows.
#include "platform/portable/clock/browser_clock.h"

#include <emscripten.h>

#include <cmath>

#include "platform/portable/clock/clock.h"

// The wait, in browser_clock.js: returns once performance.now() reads deadlineMs or later,
// the page having run meanwhile.
extern "C" void quorvantel_clock_wait_until(double deadlineMs);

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
  void SleepUntilNs(std::int64_t deadlineNs) override {
    const double deadlineMs = static_cast<double>(deadlineNs) / 1e6;
    if (emscripten_get_now() < deadlineMs) quorvantel_clock_wait_until(deadlineMs);
  }
  std::int64_t LastReadingNs() const { return lastReadingNs_; }

 private:
  std::int64_t lastReadingNs_ = 0;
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
