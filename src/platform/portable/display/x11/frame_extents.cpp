#include "platform/portable/display/x11/frame_extents.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/portable/display/x11/errors.h"
#include "platform/portable/display/x11/properties.h"
#include "platform/portable/display/x11/window_manager_messages.h"

namespace platform::display::x11 {
namespace {

// The child of the root that holds the window; the window itself when nobody has put it
// into a frame. None if the window has gone.
std::optional<Window> OutermostAncestor(Display* display, Window window) {
  for (;;) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return std::nullopt;
    if (children) XFree(children);
    if (parent == root || parent == None) return window;
    window = parent;
  }
}

// Window managers that list _NET_REQUEST_FRAME_EXTENTS as supported but never answer it,
// by the name on their check window: waiting for them would only hold the window back.
constexpr std::array<std::string_view, 1> SilentOnFrameRequests = {"Fluxbox"};

}  // namespace

bool WindowManagerAnswersFrameRequests(Connection& connection) {
  if (!connection.WindowManagerRunning()) return false;
  Display* display = connection.display();
  const Atoms& atoms = connection.atoms();
  const std::vector<long> supported =
      ReadLongs(display, connection.root(), atoms[AtomName::NetSupported], XA_ATOM);
  const long request = static_cast<long>(atoms[AtomName::NetRequestFrameExtents]);
  if (std::find(supported.begin(), supported.end(), request) == supported.end()) return false;
  const std::vector<long> check =
      ReadLongs(display, connection.root(), atoms[AtomName::NetSupportingWmCheck], XA_WINDOW);
  if (check.size() != 1) return false;
  const std::string name = ReadText(display, static_cast<Window>(check[0]),
                                    atoms[AtomName::NetWmName], atoms[AtomName::Utf8String]);
  return std::find(SilentOnFrameRequests.begin(), SilentOnFrameRequests.end(), name) ==
         SilentOnFrameRequests.end();
}

std::optional<FrameExtents> ReadFrameExtents(Connection& connection, Window window) {
  const std::vector<long> sides = ReadLongs(
      connection.display(), window, connection.atoms()[AtomName::NetFrameExtents], XA_CARDINAL);
  if (sides.size() != 4) return std::nullopt;
  // The property lists left, right, top, bottom.
  return FrameExtents{.left = static_cast<int>(sides[0]),
                      .top = static_cast<int>(sides[2]),
                      .right = static_cast<int>(sides[1]),
                      .bottom = static_cast<int>(sides[3])};
}

void RequestFrameExtents(Connection& connection, Window window) {
  SendWindowManagerRequest(connection, window, AtomName::NetRequestFrameExtents);
}

std::optional<FrameExtents> MeasureFrameWindow(Connection& connection, Window window) {
  Display* display = connection.display();
  // The window manager may take its frame apart at any moment (the window is being
  // destroyed, say); then there is nothing to measure.
  ErrorTrap trap(display);
  const std::optional<Window> frame = OutermostAncestor(display, window);
  if (!frame || *frame == window) return std::nullopt;
  XWindowAttributes outer{};
  XWindowAttributes client{};
  int clientLeft = 0;
  int clientTop = 0;
  Window child = None;
  if (!XGetWindowAttributes(display, *frame, &outer) ||
      !XGetWindowAttributes(display, window, &client) ||
      !XTranslateCoordinates(display, window, connection.root(), 0, 0, &clientLeft, &clientTop,
                             &child) ||
      trap.Failed()) {
    return std::nullopt;
  }
  // The frame window's own border, if it has one, is part of the frame.
  const int outerLeft = outer.x;
  const int outerTop = outer.y;
  const int outerRight = outer.x + outer.width + 2 * outer.border_width;
  const int outerBottom = outer.y + outer.height + 2 * outer.border_width;
  const FrameExtents measured{.left = clientLeft - outerLeft,
                              .top = clientTop - outerTop,
                              .right = outerRight - (clientLeft + client.width),
                              .bottom = outerBottom - (clientTop + client.height)};
  // A frame window that does not hold the whole window yet is still being built.
  if (measured.left < 0 || measured.right < 0 || measured.top < 0 || measured.bottom < 0) {
    return std::nullopt;
  }
  return measured;
}

}  // namespace platform::display::x11
