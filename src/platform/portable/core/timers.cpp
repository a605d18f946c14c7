/*
 * Keeps the timers of all windows in one unsorted list, each with its period and next due time in
 * nanoseconds of the platform clock. SetTimer enters or restarts a timer, NextDueTimer picks one
 * that is due and moves it on when it is taken, and KillTimersOf drops those of a dying window.
 * Nothing here runs a callback; the caller polls. The list has no lock, so all calls belong on one
 * thread.
 */
#include "platform/portable/core/timers.h"

#include <vector>

#include "platform/api/windowing.h"
#include "platform/portable/clock/clock.h"
#include "platform/portable/core/window_table.h"

namespace platform::core {
namespace {

struct Timer {
  HWND window;
  UINT_PTR id;
  std::int64_t periodNs;
  std::int64_t dueAtNs;
  TIMERPROC callback;
};

std::vector<Timer> timers;

// The pointer holds only until the list next grows or shrinks, so use it at once.
Timer* FindTimer(HWND window, UINT_PTR id) {
  for (Timer& timer : timers) {
    if (timer.window == window && timer.id == id) return &timer;
  }
  return nullptr;
}

}  // namespace

std::optional<DueTimer> NextDueTimer(std::int64_t nowNs, HWND window, bool take) {
  Timer* earliest = nullptr;
  for (Timer& timer : timers) {
    if (timer.dueAtNs > nowNs || (window != 0 && timer.window != window)) continue;
    const WindowRecord* record = FindWindowRecord(timer.window);
    // A WM_DESTROY handler can still set a timer after DestroyWindow has cleared them; such a
    // timer must not tick.
    if (!record || record->destroying) continue;
    if (!earliest || timer.dueAtNs < earliest->dueAtNs) earliest = &timer;
  }
  if (!earliest) return std::nullopt;
  // A 30 ms timer due at 100 and taken at 112 is next due at 142, not 130.
  if (take) earliest->dueAtNs = nowNs + earliest->periodNs;
  return DueTimer{earliest->window, earliest->id};
}

std::optional<std::int64_t> EarliestDueTimeNs() {
  std::optional<std::int64_t> earliest;
  for (const Timer& timer : timers) {
    if (!earliest || timer.dueAtNs < *earliest) earliest = timer.dueAtNs;
  }
  return earliest;
}

TIMERPROC TimerCallback(HWND window, UINT_PTR id) {
  const Timer* timer = FindTimer(window, id);
  return timer ? timer->callback : nullptr;
}

void KillTimersOf(HWND window) {
  std::erase_if(timers, [window](const Timer& timer) { return timer.window == window; });
}

void ClearTimers() {
  timers.clear();
}

}  // namespace platform::core

using platform::core::FindTimer;
using platform::core::timers;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC callback) {
  // Every timer here belongs to a window; without one there is nothing to deliver to.
  if (!platform::core::FindWindowRecord(window)) return 0;
  // The platform does not run timers faster than 10 ms.
  const std::int64_t period =
      std::int64_t{periodMs < 10 ? 10u : periodMs} * platform::NanosecondsPerMillisecond;
  const std::int64_t now = platform::CurrentClock().NowNs();
  // Setting a timer again restarts its period in place, so a window has at most one timer per id.
  if (auto* existing = FindTimer(window, id)) {
    *existing = {window, id, period, now + period, callback};
  } else {
    timers.push_back({window, id, period, now + period, callback});
  }
  return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  return std::erase_if(timers, [&](const platform::core::Timer& timer) {
           return timer.window == window && timer.id == id;
         }) > 0;
}
