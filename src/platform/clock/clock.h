// The platform's sense of time: what the timers measure against and what the rest waits
// on. The program uses the real monotonic clock; tests use a virtual one, so that the rest
// and the merging of ticks are checked exactly and without waiting.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary fixed start.
  virtual std::int64_t NowMs() = 0;
  // Blocks the calling thread for the given time.
  virtual void SleepMs(std::int64_t milliseconds) = 0;
};

// The clock the platform uses from now on; nullptr restores the real clock.
void UseClock(Clock* clock);
Clock& CurrentClock();

}  // namespace platform
