#include "platform/portable/display/wayland/event_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/portable/display/wayland/connection.h"
#include "platform/portable/display/wayland/top_level_window.h"

namespace platform::display::wayland {

void EventLoop::DispatchArrived() {
  // A sleep that watched the connection to its end with nothing arriving leaves nothing to
  // read: what is queued already is dispatched, and the poll costs no system call (its
  // deadline has passed before it looks). What arrives in between is read by the next
  // sleep, a millisecond later at most. Otherwise the poll looks once, without waiting.
  bool looked = quietSinceSleep_;
  quietSinceSleep_ = false;
  Read([] { return false; },
       [&looked](int descriptor) {
         if (looked) return false;
         looked = true;
         pollfd watched{descriptor, POLLIN, 0};
         return poll(&watched, 1, 0) > 0;
       },
       true);
}

void EventLoop::DispatchUntil(Clock& clock, std::int64_t deadlineNs) {
  quietSinceSleep_ = false;
  Read([] { return false; },
       [&clock, deadlineNs](int descriptor) {
         return clock.WaitForInputUntilNs(descriptor, deadlineNs);
       },
       true);
  quietSinceSleep_ = true;
}

bool EventLoop::DispatchUntilDone(const std::function<bool()>& done, std::int64_t timeoutNs) {
  quietSinceSleep_ = false;
  using SteadyClock = std::chrono::steady_clock;
  const SteadyClock::time_point deadline = SteadyClock::now() + std::chrono::nanoseconds(timeoutNs);
  return Read(
      done,
      [deadline](int descriptor) {
        for (;;) {
          const auto left =
              std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
          if (left.count() <= 0) return false;
          pollfd watched{descriptor, POLLIN, 0};
          if (poll(&watched, 1, static_cast<int>(left.count()) + 1) > 0) return true;
        }
      },
      false);
}

bool EventLoop::Read(const std::function<bool()>& stop, const WaitForInput& wait, bool settle) {
  wl_display* display = connection_.display();
  const int descriptor = wl_display_get_fd(display);
  for (;;) {
    DispatchQueued();
    if (settle) connection_.SettleWindows();
    // The frame library's events come on the same queue as the backend's own, so this one
    // reading serves both.
    if (wl_display_prepare_read(display) != 0) continue;
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      connection_.EndForLostConnection();
    }
    if (stop()) {
      wl_display_cancel_read(display);
      return true;
    }
    if (!wait(descriptor)) {
      wl_display_cancel_read(display);
      return stop();
    }
    // A hang-up reads as the end of the connection.
    if (wl_display_read_events(display) < 0) connection_.EndForLostConnection();
  }
}

void EventLoop::DispatchQueued() {
  if (wl_display_dispatch_pending(connection_.display()) < 0) connection_.EndForLostConnection();
}

void EventLoop::Queue(TopLevelWindow* window, const NativeEvent& event) {
  queued_.push_back(QueuedEvent{window, event});
}

void EventLoop::HandOut(EventSink& sink) {
  // Only what has been queued by now; the sink may destroy a window, whose events then go.
  for (std::size_t count = queued_.size(); count > 0 && !queued_.empty(); --count) {
    const QueuedEvent next = queued_.front();
    queued_.pop_front();
    sink.OnNativeEvent(*next.window, next.event);
  }
}

void EventLoop::Forget(TopLevelWindow* window) {
  std::erase_if(queued_, [window](const QueuedEvent& queued) { return queued.window == window; });
}

}  // namespace platform::display::wayland
