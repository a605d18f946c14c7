// The loop that reads the compositor's connection and waits on it: one read, until a
// deadline or a stop condition, serves the platform's poll (no wait), its sleep (until the
// clock's deadline) and a window waiting for the compositor (until it has what it waits
// for). What the platform is to hear waits here, in order, for its next poll.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/portable/clock/clock.h"
#include "platform/portable/display/display_backend.h"

namespace platform::display::wayland {

class Connection;
class TopLevelWindow;

class EventLoop {
 public:
  explicit EventLoop(Connection& connection) : connection_(connection) {}
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Reads and dispatches whatever the compositor has sent, without waiting; then lets each
  // window finish what the events asked of it (a present held back for a frame, a picture
  // at a new scale).
  void DispatchArrived();
  // The same, again whenever something arrives, until `clock` reads `deadlineNs`.
  void DispatchUntil(Clock& clock, std::int64_t deadlineNs);
  // Reads and dispatches what arrives until `done` says so or `timeoutNs` of the real
  // clock have passed, without the windows' settling. False on the timeout.
  bool DispatchUntilDone(const std::function<bool()>& done, std::int64_t timeoutNs);

  // Events for the platform's next poll.
  void Queue(TopLevelWindow* window, const NativeEvent& event);
  // Hands the sink the events queued by now, in order.
  void HandOut(EventSink& sink);
  // The window goes, and the events queued for it.
  void Forget(TopLevelWindow* window);

 private:
  // Waits on the connection's descriptor until something can be read (true) or the
  // deadline has passed (false).
  using WaitForInput = std::function<bool(int descriptor)>;
  // The one read: dispatches what is queued (and, with `settle`, lets the windows settle
  // after each dispatch, outside the read, as a present may itself wait for the
  // compositor), then reads what arrives and dispatches it, until `stop` holds (true) or
  // `wait` says the deadline has passed (false, the connection watched to the end).
  bool Read(const std::function<bool()>& stop, const WaitForInput& wait, bool settle);
  void DispatchQueued();

  Connection& connection_;
  struct QueuedEvent {
    TopLevelWindow* window;
    NativeEvent event;
  };
  std::deque<QueuedEvent> queued_;
  // The last sleep watched the connection to its end with nothing arriving, and no poll
  // has read it since.
  bool quietSinceSleep_ = false;
};

}  // namespace platform::display::wayland
