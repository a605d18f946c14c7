// Windows' timers and sleeps run on the system's timer interrupt, which by default comes
// only every 15.6 ms or so: a 20 ms timer would then tick every 31 ms and a 1 ms sleep last
// up to 15.6 ms, and the animation would run at two thirds of its pace. For as long as an
// object of this class lives, the process asks for a 1 ms resolution instead.
#pragma once

namespace platform::windows {

class FineTimerResolution {
 public:
  FineTimerResolution();
  ~FineTimerResolution();
  FineTimerResolution(const FineTimerResolution&) = delete;
  FineTimerResolution& operator=(const FineTimerResolution&) = delete;

 private:
  // Only a request that was granted is given back.
  bool granted_ = false;
};

}  // namespace platform::windows
