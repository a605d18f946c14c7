// Requests to the window manager about one of the program's windows. They go to the root
// window as client messages, where the window manager listens for them; a request is a
// wish that the window manager may grant, refuse or answer later.
#pragma once

#include <X11/Xlib.h>

#include <array>

#include "platform/portable/display/x11/atoms.h"
#include "platform/portable/display/x11/connection.h"

namespace platform::display::x11 {

// The source indication of a request that an application makes for itself, as opposed to
// one a pager or taskbar makes on a person's behalf.
constexpr long SourceApplication = 1;

// Sends the window manager a request of type `request` about `window`, with up to five
// 32-bit data items (the rest zero). Nothing is flushed: the caller flushes once its
// requests are all queued.
void SendWindowManagerRequest(Connection& connection, Window window, AtomName request,
                              const std::array<long, 5>& data = {});

}  // namespace platform::display::x11
