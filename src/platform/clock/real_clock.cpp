#include <chrono>
#include <thread>

#include "platform/clock/clock.h"

namespace platform {
namespace {

class MonotonicClock final : public Clock {
 public:
  std::int64_t NowMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void SleepMs(std::int64_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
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
