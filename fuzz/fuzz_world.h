// What the fuzzer knows about one run: the windows it has made, the timers it has set, which
// windows have been told they are being destroyed, and how deep the handlers are nested. The
// rules of the message core are checked against this record as messages arrive.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/api/platform_types.h"
#include "platform/portable/clock/virtual_clock.h"
#include "platform/portable/display/memory/memory_backend.h"

namespace fuzz {

// The parameters of one operation, as raw bytes; each operation reads them its own way.
using Params = std::array<std::uint8_t, 12>;

// What a handler does when a chosen message reaches a chosen window.
struct Reaction {
  UINT trigger = 0;
  int operation = 0;
  Params params{};
  int firesLeft = 0;
};

struct TimerRecord {
  std::int64_t periodMs = 0;
  std::int64_t startMs = 0;  // when it was set, or its last tick was delivered
};

struct World {
  platform::VirtualClock* clock = nullptr;
  platform::display::MemoryBackend* display = nullptr;
  // Every window this run has made, in creation order, and which of them are dialogs.
  std::vector<HWND> windows;
  std::set<HWND> dialogs;
  // Windows that have received WM_DESTROY, and those whose WM_NCDESTROY has been handled.
  std::set<HWND> destroyed;
  std::set<HWND> gone;
  std::map<std::pair<HWND, UINT_PTR>, TimerRecord> timers;
  std::vector<Reaction> reactions;
  int handlerDepth = 0;
  int deliveries = 0;
  bool quiet = false;  // past the delivery budget: handlers only do the defaults
  // The dialogs of the modal runs in progress, innermost last, with the operation depth
  // at which each was started.
  std::vector<std::pair<HWND, int>> modalRuns;
  int operationDepth = 0;
  // A modal run is starting on a handle that names no window: its two direct calls come
  // all the same, as for a window that could not be made.
  bool directCallsWithoutWindow = false;
};

extern World world;

// How many messages the handlers of one run take before they stop reacting, so that
// reactions that feed each other cannot keep a run going for ever.
constexpr int DeliveryBudget = 4000;

bool IsKnown(HWND window);
// With QUORVANTEL_FUZZ_TRACE set, operations and deliveries are written to stderr, to read
// what a reproducer does.
bool Tracing();
// The messages that the platform alone should make: timer ticks and the two of destruction.
// The platform makes them with lParam 0; when the fuzzer posts or sends one of these message
// numbers it gives a nonzero lParam, so that the two are told apart.
inline bool IsPlatformOnly(UINT message) {
  return message == WM_TIMER || message == WM_DESTROY || message == WM_NCDESTROY;
}
inline bool IsFromPlatform(UINT message, LPARAM lParam) {
  return IsPlatformOnly(message) && lParam == 0;
}
inline bool IsTick(UINT message, LPARAM lParam) {
  return message == WM_TIMER && lParam == 0;
}
// A tick taken from the queue, before it is dispatched.
void CheckPeekedTick(const MSG& message);
// The rules that hold between operations: no window outlives its parent, every live dialog
// has its native window and no other native window is open, no timer outlives its window.
void CheckQuiescentState();

}  // namespace fuzz
