/*
 * Holds the run's shared record and compares it with what the platform reports. One check looks at
 * a tick still in the queue, the other at the state between operations. A broken rule aborts the
 * process, so later lines can rely on earlier checks.
 */
#include "fuzz_world.h"

#include <algorithm>
#include <cstdlib>

#include "fuzz_check.h"
#include "platform/api/windowing.h"
#include "platform/portable/core/window_table.h"

namespace fuzz {

World world;

namespace {

// The timer ids the operations choose from (see PickTimerId).
constexpr std::array<UINT_PTR, 6> TimerIds = {0, 1, 2, 3, 7, 0x10001};

}  // namespace

bool Tracing() {
  static const bool tracing = std::getenv("QUORVANTEL_FUZZ_TRACE") != nullptr;
  return tracing;
}

bool IsKnown(HWND window) {
  return std::find(world.windows.begin(), world.windows.end(), window) != world.windows.end();
}

void CheckPeekedTick(const MSG& message) {
  const platform::core::WindowRecord* record = platform::core::FindWindowRecord(message.hwnd);
  FUZZ_CHECK(record, "a tick is queued for a window that no longer exists");
  // Whether or not its handler has seen WM_DESTROY.
  FUZZ_CHECK(!record->destroying && !world.destroyed.contains(message.hwnd),
             "a tick is queued for a window after its WM_DESTROY");
  const auto timer = world.timers.find({message.hwnd, message.wParam});
  FUZZ_CHECK(timer != world.timers.end(), "a tick is queued for a timer that is not set");
  // A timer of 50 ms started at 100 may tick from 150 on.
  FUZZ_CHECK(world.clock->NowMs() - timer->second.startMs >= timer->second.periodMs,
             "a tick is queued before its period has passed");
}

void CheckQuiescentState() {
  int liveDialogs = 0;
  for (HWND window : world.windows) {
    if (!IsWindow(window)) {
      for (UINT_PTR id : TimerIds) {
        // KillTimer must fail for each id here. The platform is asked because the handler erases a
        // window's entries from world.timers at WM_DESTROY, so the record could not show a
        // leftover.
        FUZZ_CHECK(!KillTimer(window, id), "a timer outlives its window");
      }
      continue;
    }
    const HWND parent = GetParent(window);
    FUZZ_CHECK(parent == 0 || IsWindow(parent), "a window outlives its parent");
    if (world.dialogs.contains(window)) ++liveDialogs;
  }
  // Only dialogs are counted, so a bare window that opened a native one would break the equality.
  FUZZ_CHECK(world.display->OpenWindows() == liveDialogs,
             "the open native windows are not those of the live dialogs");
}

}  // namespace fuzz
