// A clock that moves only when told to or when slept on: sleeping advances it at once,
// and a wait for a descriptor lasts to its end, as nothing ever arrives on one.
#pragma once

#include <functional>
#include <optional>

#include "platform/portable/clock/clock.h"

namespace platform {

class VirtualClock final : public Clock {
 public:
  std::int64_t NowNs() override { return nowNs_; }
  std::int64_t NowMs() override { return nowNs_ / NanosecondsPerMillisecond; }
  void SleepUntilNs(std::int64_t deadlineNs) override {
    const std::int64_t slept = deadlineNs > nowNs_ ? deadlineNs - nowNs_ : 0;
    nowNs_ += slept;
    // The hook hears whole milliseconds, a part of one counting as one.
    if (onSleep_) onSleep_((slept + NanosecondsPerMillisecond - 1) / NanosecondsPerMillisecond);
  }
  void ExpectTimerDue(std::int64_t dueNs) override { toldTimerDueNs_ = dueNs; }
  // The timer's due time the clock was last told of before a sleep, if any.
  std::optional<std::int64_t> ToldTimerDueNs() const { return toldTimerDueNs_; }
  void Advance(std::int64_t milliseconds) { nowNs_ += milliseconds * NanosecondsPerMillisecond; }
  void AdvanceNs(std::int64_t nanoseconds) { nowNs_ += nanoseconds; }
  // Called after every sleep, so a test can act "while the program sleeps".
  void OnSleep(std::function<void(std::int64_t)> onSleep) { onSleep_ = std::move(onSleep); }

 private:
  std::int64_t nowNs_ = 0;
  std::function<void(std::int64_t)> onSleep_;
  std::optional<std::int64_t> toldTimerDueNs_;
};

}  // namespace platform
