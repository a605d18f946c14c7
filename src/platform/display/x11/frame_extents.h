// How large the window manager's frame around a window is, asked before the window is
// shown so that the program can place the frame as a whole.
#pragma once

#include <X11/Xlib.h>

#include "platform/display/display_backend.h"
#include "platform/display/x11/connection.h"

namespace platform::display::x11 {

// The window's _NET_FRAME_EXTENTS. If it has none yet and `mayAsk`, asks the window
// manager for them and waits a moment for the answer. No window manager or no answer:
// all 0.
FrameExtents QueryFrameExtents(Connection& connection, Window window, bool mayAsk);

}  // namespace platform::display::x11
