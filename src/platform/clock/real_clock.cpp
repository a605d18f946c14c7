#include <time.h>

#include <cerrno>

#include "platform/clock/clock.h"

namespace platform {
namespace {

class MonotonicClock final : public Clock {
 public:
  std::int64_t NowMs() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
  }
  // The clock counts whole milliseconds, and a sleep ends on one of its ticks: at the
  // start of the millisecond that lies the given number of ticks ahead. So the idle
  // loop's short sleeps wake just as a timer falls due, instead of drifting up to a
  // millisecond past it, and a 20 ms timer ticks every 20 ms.
  void SleepMs(std::int64_t milliseconds) override {
    if (milliseconds <= 0) return;
    const std::int64_t wakeMs = NowMs() + milliseconds;
    const timespec wake{static_cast<time_t>(wakeMs / 1000),
                        static_cast<long>(wakeMs % 1000 * 1'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
  }
};

MonotonicClock realClock;
Clock* currentClock = &realClock;

}  // namespace

void UseClock(Clock* clock) {
  currentClock = clock ? clock : &realClock;
}

Clock& CurrentClock() {
  return *currentClock;
}

}  // namespace platform
