// How large the window manager's frame around a window is, and whether the window manager
// can be asked before the window is mapped. Nothing here waits for the window manager.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "platform/portable/display/display_backend.h"
#include "platform/portable/display/x11/connection.h"

namespace platform::display::x11 {

// The window's _NET_FRAME_EXTENTS; none until the window manager has set them.
std::optional<FrameExtents> ReadFrameExtents(Connection& connection, Window window);

// Asks the window manager to set _NET_FRAME_EXTENTS on a window it does not manage yet.
// Whether and when it does is its own affair.
void RequestFrameExtents(Connection& connection, Window window);

// Whether the window manager answers _NET_REQUEST_FRAME_EXTENTS: it lists the request in
// _NET_SUPPORTED, and is not one known to list it without ever answering. Such a window
// manager sets _NET_FRAME_EXTENTS to its best guess before it maps the window, so that the
// window can be placed for its frame before it appears.
bool WindowManagerAnswersFrameRequests(Connection& connection);

// The frame measured from the window manager's frame window: the ancestor of the window
// that is a child of the root. None while the window has not been put into one, or while
// that one does not hold all of the window yet.
std::optional<FrameExtents> MeasureFrameWindow(Connection& connection, Window window);

}  // namespace platform::display::x11
