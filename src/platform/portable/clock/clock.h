// The platform's sense of time: what the timers measure against and what the rest waits
// on. The program uses the real monotonic clock; tests use a virtual one, so that the rest
// and the merging of ticks are checked exactly and without waiting. Time is counted in
// nanoseconds, so that no period or sleep loses the part of a millisecond it started in.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::int64_t NanosecondsPerMillisecond = 1'000'000;

class Clock {
 public:
  virtual ~Clock() = default;
  // Whole milliseconds since an arbitrary fixed start, rounded down.
  virtual std::int64_t NowMs() = 0;
  // Nanoseconds since the same start.
  virtual std::int64_t NowNs() = 0;
  // Blocks the calling thread until the clock reads `deadlineNs` or later.
  virtual void SleepUntilNs(std::int64_t deadlineNs) = 0;
  // Told before a sleep that ends when a timer falls due, with that moment. A clock whose
  // waits run late may then spend more of the processor on the sleep that ends at `dueNs`,
  // so that it ends closer to its deadline and the timer's tick comes on time.
  virtual void ExpectTimerDue(std::int64_t dueNs) { static_cast<void>(dueNs); }
  // Blocks until the clock reads `deadlineNs`, or until the file descriptor has something
  // to read, whichever comes first. True if it returned for the descriptor. A clock that
  // cannot watch a descriptor sleeps to the deadline.
  virtual bool WaitForInputUntilNs(int descriptor, std::int64_t deadlineNs) {
    static_cast<void>(descriptor);
    SleepUntilNs(deadlineNs);
    return false;
  }
};

// The real clock of the system the build is for, one per build, which the build picks:
// posix_clock.cpp on Linux, browser_clock.cpp in the browser.
Clock& RealClock();

// The clock the platform uses from now on; nullptr restores the real clock.
void UseClock(Clock* clock);
Clock& CurrentClock();

}  // namespace platform
