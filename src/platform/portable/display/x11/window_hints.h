// What a top-level window tells the window manager about itself: its caption, class,
// owner, type, protocols, fixed size and which decorations and functions it wants.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "platform/portable/display/x11/atoms.h"
#include "platform/portable/display/x11/connection.h"
#include "platform/raster/image.h"

namespace platform::display::x11 {

// Sets every property of a new, still unmapped top-level window.
void DescribeTopLevel(Display* display, const Atoms& atoms, Window window,
                      const std::string& caption, int clientWidth, int clientHeight);

// WM_NORMAL_HINTS: the client area cannot be resized, and once the program has placed the
// window, its position says where the frame goes. With north-west gravity, the frame's
// outer top-left corner goes there; with centre gravity, the frame is centred where the
// client area alone would be centred at that position, whatever the frame's size.
void SetSizeHints(Display* display, Window window, int clientWidth, int clientHeight,
                  std::optional<raster::PixelPoint> position, int gravity = NorthWestGravity);

// Whether the window's _NET_WM_STATE lists one of the states that take a window off its
// own size and frame: full screen and maximised either way.
bool InSizeState(Connection& connection, Window window);

// Asks the window manager to take the window out of any of those states that its
// _NET_WM_STATE lists. Some window managers make any normal window full-screen when asked,
// fixed size or not: it then loses its frame and moves to the corner of the screen.
void LeaveSizeStates(Connection& connection, Window window);

}  // namespace platform::display::x11
