// The thread's sleep: the idle loop's millisecond between polls, and the animation's rest.
// The display waits out the sleep itself, so that it keeps the window's picture meanwhile.
#include "platform/api/windowing.h"
#include "platform/portable/clock/clock.h"
#include "platform/portable/core/current_display.h"
#include "platform/portable/core/timers.h"
#include "platform/portable/trace/event_trace.h"

namespace {

// A sleep lasts at least as long as asked. When a timer falls due within a millisecond
// after that, the sleep lasts until the timer instead: the next poll then finds the tick
// due at once, rather than after one more sleep of the idle loop, nearly a millisecond
// late, so that the ticks keep their period closely.
std::int64_t WakeTime(std::int64_t nowNs, DWORD milliseconds, std::optional<std::int64_t> due) {
  const std::int64_t asked =
      nowNs + std::int64_t{milliseconds} * platform::NanosecondsPerMillisecond;
  if (due && *due > asked && *due - asked < platform::NanosecondsPerMillisecond) return *due;
  return asked;
}

}  // namespace

void Sleep(DWORD milliseconds) {
  using platform::trace::TraceEvent;
  platform::trace::Note(TraceEvent::SleepBegan, milliseconds);
  platform::Clock& clock = platform::CurrentClock();
  const std::optional<std::int64_t> dueNs = platform::core::EarliestDueTimeNs();
  const std::int64_t wakeNs = WakeTime(clock.NowNs(), milliseconds, dueNs);
  // The sleep that ends as a timer falls due is the one whose end the tick waits for.
  if (wakeNs == dueNs) clock.ExpectTimerDue(wakeNs);
  if (platform::display::DisplayBackend* display = platform::CurrentDisplay()) {
    display->SleepUntil(clock, wakeNs);
  } else {
    clock.SleepUntilNs(wakeNs);
  }
  platform::trace::Note(TraceEvent::SleepEnded, milliseconds);
}
