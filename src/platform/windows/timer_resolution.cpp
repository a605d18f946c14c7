#include "platform/windows/timer_resolution.h"

// The whole of windows.h (no WIN32_LEAN_AND_MEAN), which brings the multimedia timer calls.
#include <windows.h>

namespace platform::windows {
namespace {

constexpr UINT ResolutionMs = 1;

}  // namespace

FineTimerResolution::FineTimerResolution()
    : granted_(timeBeginPeriod(ResolutionMs) == TIMERR_NOERROR) {}

FineTimerResolution::~FineTimerResolution() {
  // Each granted request is matched by an ending with the same resolution.
  if (granted_) timeEndPeriod(ResolutionMs);
}

}  // namespace platform::windows
