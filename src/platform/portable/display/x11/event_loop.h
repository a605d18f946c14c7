// The loop that reads the X display: the poll that hands what has arrived to the platform
// layer, and the sleep that keeps the windows' pictures while the thread waits.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/portable/display/display_backend.h"
#include "platform/portable/display/x11/connection.h"

namespace platform::display::x11 {

class EventLoop {
 public:
  explicit EventLoop(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

  // Hands every event that has arrived to the sink, in order, without blocking.
  void PollEvents(EventSink& sink);
  // Blocks until `clock` reads `deadlineNs`; a part of a window lost meanwhile is drawn
  // again at once from its last image, and the events wait for the next poll.
  void SleepUntil(Clock& clock, std::int64_t deadlineNs);

 private:
  void Dispatch(XEvent& event, EventSink& sink);
  // Sends what is waiting to be sent and queues everything that has come.
  void ReadEverything(Display* display);
  // Keeps the program's windows as they should be while the thread sleeps, leaving every
  // other event where it is in the queue: each exposure is taken off and its lost part drawn
  // again from the window's last image (the exposures are kept for the next poll, which
  // hands them on as usual), and a size imposed from outside is put back at once, as a
  // frame that the window manager has not told is measured (the report asks nothing more
  // of the platform, so it is not kept).
  void RepairExposures(Display* display);

  std::shared_ptr<Connection> connection_;
  std::vector<XEvent> repairedDuringSleep_;
  // The next request's number when the connection was last read to its end.
  unsigned long readUpTo_ = 0;
  // Whether the last sleep watched the connection to its end with nothing arriving (not
  // yet used by a poll), and the next request's number at that moment.
  bool quietSinceSleep_ = false;
  unsigned long quietRequest_ = 0;
};

}  // namespace platform::display::x11
