/*
 * Keeps a borrowed pointer to the chosen clock, with null standing for RealClock().
 */
#include "platform/portable/clock/clock.h"

namespace platform {
namespace {

Clock* currentClock = nullptr;

}  // namespace

void UseClock(Clock* clock) {
  currentClock = clock;
}

Clock& CurrentClock() {
  return currentClock ? *currentClock : RealClock();
}

}  // namespace platform
