// Window timers. A timer does not queue a message per period: it only falls due, and the
// message queue turns a due timer into one WM_TIMER when nothing else is waiting. So the
// ticks that fall due while the thread is busy merge into one, and since the next period
// is counted from the moment a tick is taken, to the nanosecond, two ticks are never closer
// than the period.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/api/platform_types.h"

namespace platform::core {

struct DueTimer {
  HWND window;
  UINT_PTR id;
};

// The timer that has been due longest at `nowNs`, among those of windows that are not
// being destroyed (of `window` alone unless it is 0); when `take` is set its next period
// starts at `nowNs`, to the nanosecond.
std::optional<DueTimer> NextDueTimer(std::int64_t nowNs, HWND window, bool take);
// When the earliest timer falls (or fell) due, on the platform clock; none without timers.
std::optional<std::int64_t> EarliestDueTimeNs();
// The callback the timer was set with, if any.
TIMERPROC TimerCallback(HWND window, UINT_PTR id);
void KillTimersOf(HWND window);
void ClearTimers();

}  // namespace platform::core
