// The part of the primary monitor that windows may use.
#pragma once

#include "platform/portable/display/display_backend.h"
#include "platform/portable/display/x11/connection.h"

namespace platform::display::x11 {

// The desktop's _NET_WORKAREA (of the current desktop) within the primary monitor; the
// whole monitor when no window manager publishes a work area.
WorkArea ReadPrimaryWorkArea(Connection& connection);

}  // namespace platform::display::x11
