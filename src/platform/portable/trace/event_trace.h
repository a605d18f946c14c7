// A hook for measuring the running program from its own event flow: when each tick was
// delivered, when each image went to the screen, when each sleep began and ended. No
// recorder is installed in the program as shipped, and then nothing is recorded; a bench
// build installs one.
#pragma once

#include <cstdint>

namespace platform::trace {

enum class TraceEvent : std::uint8_t {
  TickDelivered,   // a WM_TIMER is about to be dispatched
  ImagePresented,  // a surface's image has been handed to the display; value: the bytes of
                   // pixels that went to it (only what changed)
  SleepBegan,      // value: the milliseconds asked for
  SleepEnded,
};

class TraceRecorder {
 public:
  virtual ~TraceRecorder() = default;
  // Called on the window's thread; nanoseconds are of the monotonic clock.
  virtual void Record(TraceEvent event, std::int64_t monotonicNs, std::int64_t value) = 0;
};

// nullptr stops recording.
void UseTraceRecorder(TraceRecorder* recorder);

void RecordSlow(TraceEvent event, std::int64_t value);
extern TraceRecorder* activeRecorder;

// Costs one test of a pointer when nothing records.
inline void Note(TraceEvent event, std::int64_t value = 0) {
  if (activeRecorder) RecordSlow(event, value);
}

}  // namespace platform::trace
