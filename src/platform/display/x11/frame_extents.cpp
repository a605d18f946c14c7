#include "platform/display/x11/frame_extents.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <optional>

#include "platform/display/x11/properties.h"

namespace platform::display::x11 {
namespace {

// Window managers answer within milliseconds; this only bounds the wait for one that
// does not answer at all.
constexpr std::chrono::milliseconds AnswerTimeout{1000};
constexpr std::chrono::milliseconds RepeatInterval{50};

std::optional<FrameExtents> ReadFrameExtents(Connection& connection, Window window) {
  const std::vector<long> sides =
      ReadLongs(connection.display(), window, connection.atoms().netFrameExtents, XA_CARDINAL);
  if (sides.size() != 4) return std::nullopt;
  // The property lists left, right, top, bottom.
  return FrameExtents{static_cast<int>(sides[0]), static_cast<int>(sides[1]),
                      static_cast<int>(sides[2]), static_cast<int>(sides[3])};
}

void RequestFrameExtents(Connection& connection, Window window) {
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = connection.atoms().netRequestFrameExtents;
  request.xclient.format = 32;
  XSendEvent(connection.display(), connection.root(), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &request);
}

}  // namespace

FrameExtents QueryFrameExtents(Connection& connection, Window window, bool mayAsk) {
  if (std::optional<FrameExtents> known = ReadFrameExtents(connection, window)) return *known;
  if (!mayAsk || !connection.WindowManagerRunning()) return FrameExtents{};

  const Atom property = connection.atoms().netFrameExtents;
  const auto answer = [window, property](const XEvent& event) {
    return event.type == PropertyNotify && event.xproperty.window == window &&
           event.xproperty.atom == property && event.xproperty.state == PropertyNewValue;
  };
  // Window ids are reused: while the window manager has not yet forgotten an earlier
  // window with this id (of a program that has just ended), it takes the request for one
  // about that window and drops it. So the request is repeated until it is answered.
  const auto deadline = std::chrono::steady_clock::now() + AnswerTimeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return FrameExtents{};
    RequestFrameExtents(connection, window);
    XEvent event;
    // Only the property change is taken off the queue; whatever else arrives meanwhile
    // stays there for the next poll.
    if (connection.TakeEvent(answer, std::min(left, RepeatInterval), &event)) break;
  }
  return ReadFrameExtents(connection, window).value_or(FrameExtents{});
}

}  // namespace platform::display::x11
