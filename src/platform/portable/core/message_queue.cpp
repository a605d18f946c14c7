#include "platform/portable/core/message_queue.h"

#include <deque>

#include "platform/api/windowing.h"
#include "platform/portable/clock/clock.h"
#include "platform/portable/core/native_input.h"
#include "platform/portable/core/termination_request.h"
#include "platform/portable/core/timers.h"
#include "platform/portable/core/window_table.h"
#include "platform/portable/trace/event_trace.h"

namespace platform::core {
namespace {

// Posted messages and input, in the order they arrived.
std::deque<MSG> queue;

// Which messages a peek asks for: those of one window (or all, for 0) within a range of
// message numbers (or all, for 0..0).
struct Filter {
  HWND window;
  UINT first;
  UINT last;

  bool Takes(const MSG& message) const {
    if (window != 0 && message.hwnd != window) return false;
    if (first == 0 && last == 0) return true;
    return message.message >= first && message.message <= last;
  }
};

DWORD Now() {
  return static_cast<DWORD>(CurrentClock().NowMs());
}

}  // namespace

void ClearMessageQueue() {
  queue.clear();
}

void PostToQueue(const MSG& message) {
  queue.push_back(message);
}

}  // namespace platform::core

using namespace platform::core;

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!FindWindowRecord(window)) return FALSE;
  PostToQueue(MSG{window, message, wParam, lParam, Now()});
  return TRUE;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  PumpNativeEvents();
  platform::core::HonourTerminationRequest();
  const bool take = (remove & PM_REMOVE) != 0;
  const Filter filter{window, first, last};

  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!filter.Takes(*it)) continue;
    *message = *it;
    if (take) queue.erase(it);
    return TRUE;
  }

  // Repaints come only once nothing is posted; parents before their children.
  // (One captured pointer keeps the test small enough to need no allocation per poll.)
  const WindowRecord* toPaint = FindFirstWindow([&filter](const WindowRecord& record) {
    return record.needsPaint && !record.destroying &&
           filter.Takes(MSG{record.handle, WM_PAINT, 0, 0, 0}) && IsWindowVisible(record.handle);
  });
  if (toPaint) {
    *message = MSG{toPaint->handle, WM_PAINT, 0, 0, Now()};
    return TRUE;  // stays until the window has been painted
  }

  // Timer ticks come last, only when nothing else is waiting.
  if (filter.Takes(MSG{window, WM_TIMER, 0, 0, 0})) {
    const std::int64_t nowNs = platform::CurrentClock().NowNs();
    if (auto due = NextDueTimer(nowNs, window, take)) {
      const auto nowMs = static_cast<DWORD>(nowNs / platform::NanosecondsPerMillisecond);
      *message = MSG{due->window, WM_TIMER, due->id, 0, nowMs};
      return TRUE;
    }
  }
  return FALSE;
}

BOOL TranslateMessage(const MSG*) {
  // The program takes no text input, so key presses are not turned into characters.
  return FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (message->message == WM_TIMER) {
    platform::trace::Note(platform::trace::TraceEvent::TickDelivered);
    if (TIMERPROC callback = TimerCallback(message->hwnd, message->wParam)) {
      callback(message->hwnd, WM_TIMER, message->wParam, message->time);
      return 0;
    }
  }
  return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}
