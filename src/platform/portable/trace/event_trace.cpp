#include "platform/portable/trace/event_trace.h"

#include <time.h>

namespace platform::trace {

TraceRecorder* activeRecorder = nullptr;

void UseTraceRecorder(TraceRecorder* recorder) {
  activeRecorder = recorder;
}

// Always the real monotonic clock, whatever clock the platform's timers run on, so that
// the times compare with those taken by another process.
void RecordSlow(TraceEvent event, std::int64_t value) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  activeRecorder->Record(event, std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec, value);
}

}  // namespace platform::trace
