/*
 * Blocks through the current clock, so a clock set with UseClock decides how waiting happens,
 * between two trace notes.
 */
#include "platform/clock/clock.h"
#include "platform/trace/event_trace.h"
#include "platform/windowing.h"

void Sleep(DWORD milliseconds) {
  using platform::trace::TraceEvent;
  platform::trace::Note(TraceEvent::SleepBegan, milliseconds);
  platform::CurrentClock().SleepMs(milliseconds);
  platform::trace::Note(TraceEvent::SleepEnded, milliseconds);
}
