#include "fuzz_handler.h"

#include <algorithm>
#include <cstdio>

#include "fuzz_check.h"
#include "fuzz_world.h"
#include "operations.h"
#include "platform/api/windowing.h"

namespace fuzz {
namespace {

// Reactions nest no deeper than this, as a real handler's re-entrant calls stay shallow.
constexpr int MaxReactionDepth = 4;

void CheckDelivery(HWND window, UINT message, LPARAM lParam) {
  const bool directCall = message == WM_INITDIALOG || message == WM_SIZE;
  if (world.directCallsWithoutWindow && directCall) {
    // The modal run makes its two direct calls to a handle that named no window from the
    // start, as it does for a window that could not be made.
  } else if (IsKnown(window)) {
    FUZZ_CHECK(IsWindow(window), "a message is delivered to a window that no longer exists");
    FUZZ_CHECK(!world.gone.contains(window), "a message is delivered after WM_NCDESTROY");
  } else {
    FUZZ_CHECK(false, "a message is delivered to a handle that never named a window");
  }
  if (IsTick(message, lParam)) {
    FUZZ_CHECK(!world.destroyed.contains(window), "a tick is delivered after WM_DESTROY");
  }
}

// What the record learns from the message, before the reactions run.
void Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsFromPlatform(message, lParam)) return;
  if (message == WM_DESTROY) {
    FUZZ_CHECK(!world.destroyed.contains(window), "WM_DESTROY is delivered twice");
    world.destroyed.insert(window);
    std::erase_if(world.timers,
                  [window](const auto& timer) { return timer.first.first == window; });
  } else if (message == WM_NCDESTROY) {
    FUZZ_CHECK(world.destroyed.contains(window), "WM_NCDESTROY comes without WM_DESTROY");
  } else if (IsTick(message, lParam)) {
    const auto timer = world.timers.find({window, wParam});
    FUZZ_CHECK(timer != world.timers.end(), "a tick is delivered for a timer that is not set");
    const std::int64_t now = world.clock->NowMs();
    FUZZ_CHECK(now - timer->second.startMs >= timer->second.periodMs,
               "a tick is delivered before its period has passed");
    timer->second.startMs = now;
  }
}

LRESULT React(HWND window, UINT message) {
  if (world.quiet || world.handlerDepth > MaxReactionDepth) return 0;
  LRESULT result = 0;
  // The reactions are fixed for the run; only their counts change, also in nested calls.
  for (Reaction& reaction : world.reactions) {
    if (reaction.trigger != message || reaction.firesLeft <= 0) continue;
    --reaction.firesLeft;
    if (RunOperation(reaction.operation, reaction.params, window)) result = 1;
  }
  return result;
}

}  // namespace

LRESULT FuzzDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Tracing()) {
    std::fprintf(stderr, "%*sdeliver %#x msg %#x w %#x l %#x\n", 2 * world.handlerDepth, "", window,
                 message, wParam, static_cast<unsigned>(lParam));
  }
  CheckDelivery(window, message, lParam);
  Record(window, message, wParam, lParam);
  if (++world.deliveries > DeliveryBudget) world.quiet = true;
  ++world.handlerDepth;
  const LRESULT result = React(window, message);
  --world.handlerDepth;
  if (IsFromPlatform(message, lParam) && message == WM_NCDESTROY) world.gone.insert(window);
  return result;
}

LRESULT FuzzWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT handled = FuzzDialogProc(window, message, wParam, lParam)) return handled;
  return DefWindowProcA(window, message, wParam, lParam);
}

void FuzzTimerProc(HWND window, UINT message, UINT_PTR, DWORD) {
  FUZZ_CHECK(message == WM_TIMER, "a timer callback is called for another message");
  FUZZ_CHECK(IsWindow(window), "a timer callback is called for a window that no longer exists");
  ++world.deliveries;
}

}  // namespace fuzz
