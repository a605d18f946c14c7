// A clock that moves only when told to or when slept on: sleeping advances it at once.
#pragma once

#include <functional>

#include "platform/clock/clock.h"

namespace platform {

class VirtualClock final : public Clock {
 public:
  std::int64_t NowMs() override { return now_; }
  void SleepMs(std::int64_t milliseconds) override {
    if (milliseconds > 0) now_ += milliseconds;
    if (onSleep_) onSleep_(milliseconds);
  }
  void Advance(std::int64_t milliseconds) { now_ += milliseconds; }
  // Called after every sleep, so a test can act "while the program sleeps".
  void OnSleep(std::function<void(std::int64_t)> onSleep) { onSleep_ = std::move(onSleep); }

 private:
  std::int64_t now_ = 0;
  std::function<void(std::int64_t)> onSleep_;
};

}  // namespace platform
