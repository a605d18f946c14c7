// The real clock on a POSIX system: CLOCK_MONOTONIC, slept on with clock_nanosleep, and a
// descriptor watched with ppoll while it waits.
#include <poll.h>
#include <time.h>

#include <cerrno>

#include "platform/portable/clock/clock.h"

namespace platform {
namespace {

constexpr std::int64_t NanosecondsPerSecond = 1'000'000'000;
// The kernel lets a poll's wait run late by a thousandth of its length (half a millisecond
// for the rest); waits no longer than this keep that within the usual timer slack.
constexpr std::int64_t LongestPollNs = 50 * NanosecondsPerMillisecond;

timespec AsTimespec(std::int64_t nanoseconds) {
  return timespec{static_cast<time_t>(nanoseconds / NanosecondsPerSecond),
                  static_cast<long>(nanoseconds % NanosecondsPerSecond)};
}

// The monotonic clock, read and slept on to the nanosecond: a sleep never ends before its
// deadline, and a timer's period counts from the exact moment it started.
class MonotonicClock final : public Clock {
 public:
  std::int64_t NowNs() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * NanosecondsPerSecond + now.tv_nsec;
  }
  std::int64_t NowMs() override { return NowNs() / NanosecondsPerMillisecond; }
  void SleepUntilNs(std::int64_t deadlineNs) override {
    const timespec wake = AsTimespec(deadlineNs);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
  }

  bool WaitForInputUntilNs(int descriptor, std::int64_t deadlineNs) override {
    pollfd watched{descriptor, POLLIN, 0};
    for (;;) {
      const std::int64_t left = deadlineNs - NowNs();
      if (left <= 0) return false;
      // One system call both sleeps and watches the descriptor.
      const bool last = left <= LongestPollNs;
      const timespec timeout = AsTimespec(last ? left : LongestPollNs);
      const int ready = ppoll(&watched, 1, &timeout, nullptr);
      if (ready > 0) return true;
      // A wait that ran out has lasted at least its timeout: the deadline has passed.
      if (ready == 0 && last) return false;
      if (ready < 0 && errno != EINTR) {
        // A descriptor that cannot be watched leaves a plain sleep.
        SleepUntilNs(deadlineNs);
        return false;
      }
    }
  }
};

}  // namespace

Clock& RealClock() {
  static MonotonicClock clock;
  return clock;
}

}  // namespace platform
