#include "platform/portable/display/x11/event_loop.h"

#include <X11/extensions/XShm.h>

#include <optional>
#include <unordered_map>

#include "platform/portable/display/x11/keyboard.h"
#include "platform/portable/display/x11/top_level_window.h"

namespace platform::display::x11 {
namespace {

// The idle loop's sleep, stretched to a tick that falls due less than a millisecond after
// it, is never longer than this.
constexpr std::int64_t LongestUnwatchedSleepNs = 2 * NanosecondsPerMillisecond;

}  // namespace

void EventLoop::PollEvents(EventSink& sink) {
  Display* display = connection_->display();
  // The exposures that a sleep has already repaired are still the platform's to hear.
  if (!repairedDuringSleep_.empty()) {
    std::vector<XEvent> repaired;
    repaired.swap(repairedDuringSleep_);
    for (XEvent& event : repaired) Dispatch(event, sink);
  }
  // A connection that the last sleep watched to its end with nothing arriving, and no
  // request made since, has nothing unread: then only what is queued already is handed
  // on, and the poll costs no system call. (The request number and the queue's length
  // are read straight from the display, without taking Xlib's lock: one thread uses it.)
  const bool unreadPossible = !quietSinceSleep_ || NextRequest(display) != quietRequest_;
  quietSinceSleep_ = false;
  // Only what has arrived by now; what comes while the sink works waits for the next
  // poll. The sink may take events off the queue itself (waiting for an image), so the
  // count is checked against the queue each time.
  int count = QLength(display);
  if (unreadPossible) {
    count = XPending(display);
    readUpTo_ = NextRequest(display);
  }
  for (; count > 0 && XEventsQueued(display, QueuedAlready) > 0; --count) {
    XEvent event;
    XNextEvent(display, &event);
    Dispatch(event, sink);
  }
}

void EventLoop::SleepUntil(Clock& clock, std::int64_t deadlineNs) {
  Display* display = connection_->display();
  // Right after a present the server answers with the image's completion within the
  // idle loop's millisecond; watching the connection then would wake the program once
  // more only to read it. A sleep that short leaves the connection alone instead, and
  // the poll after it reads what came meanwhile, all in one go. Longer sleeps (the
  // rest) watch it as below, so that a part of the window lost meanwhile is repaired.
  if (connection_->AnyShmPresentInFlight() &&
      deadlineNs - clock.NowNs() <= LongestUnwatchedSleepNs) {
    clock.SleepUntilNs(deadlineNs);
    quietSinceSleep_ = false;
    return;
  }
  const int descriptor = ConnectionNumber(display);
  // The wait watches the connection alone, which shows nothing of what Xlib has read
  // already. Only a request (a reply awaited, a flush) can have made it read, so once
  // one was made since the last reading, what it read is queued first.
  if (NextRequest(display) != readUpTo_) ReadEverything(display);
  RepairExposures(display);
  while (clock.WaitForInputUntilNs(descriptor, deadlineNs)) {
    ReadEverything(display);
    RepairExposures(display);
  }
  quietSinceSleep_ = true;
  quietRequest_ = NextRequest(display);
}

void EventLoop::Dispatch(XEvent& event, EventSink& sink) {
  if (connection_->IsShmCompletion(event)) {
    connection_->NoteShmCompletion(reinterpret_cast<const XShmCompletionEvent&>(event).shmseg);
    return;
  }
  if (event.type == MappingNotify) {
    KeyboardMappingChanged(event.xmapping);
    return;
  }
  // A new work area (a panel came or went) may give the windows another scale.
  if (event.type == PropertyNotify && event.xproperty.window == connection_->root()) {
    const Atom changed = event.xproperty.atom;
    if (changed == connection_->atoms()[AtomName::NetWorkarea] ||
        changed == connection_->atoms()[AtomName::NetCurrentDesktop]) {
      for (TopLevelWindow* window : connection_->Windows()) window->WorkAreaChanged();
    }
    return;
  }
  // The sink may destroy the window, so it is looked up afresh for every event.
  TopLevelWindow* window = connection_->FindWindow(event.xany.window);
  if (!window) return;
  if (std::optional<NativeEvent> native = window->Translate(event)) {
    sink.OnNativeEvent(*window, *native);
  }
}

void EventLoop::ReadEverything(Display* display) {
  XFlush(display);
  XEventsQueued(display, QueuedAfterReading);
  readUpTo_ = NextRequest(display);
}

void EventLoop::RepairExposures(Display* display) {
  while (QLength(display) > 0) {
    std::unordered_map<Window, std::vector<XRectangle>> lost;
    XEvent event;
    bool resized = false;
    // Looks through the queue, then reads what has come, until nothing of the kind is left.
    while (XCheckTypedEvent(display, ConfigureNotify, &event)) {
      if (TopLevelWindow* window = connection_->FindWindow(event.xconfigure.window)) {
        window->Configured(event.xconfigure);
        resized = true;
      }
    }
    while (XCheckTypedEvent(display, Expose, &event)) {
      const XExposeEvent& expose = event.xexpose;
      lost[expose.window].push_back(XRectangle{
          static_cast<short>(expose.x), static_cast<short>(expose.y),
          static_cast<unsigned short>(expose.width), static_cast<unsigned short>(expose.height)});
      repairedDuringSleep_.push_back(event);
    }
    readUpTo_ = NextRequest(display);
    if (lost.empty() && !resized) return;
    for (const auto& [drawable, rectangles] : lost) {
      if (TopLevelWindow* window = connection_->FindWindow(drawable)) {
        window->Repair(rectangles);
      }
    }
    // Sending the repairs may have made Xlib read; whatever it read is looked at too.
    ReadEverything(display);
  }
}

}  // namespace platform::display::x11
