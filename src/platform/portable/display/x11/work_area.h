// The part of the primary monitor that windows may use.
#pragma once

#include "platform/portable/display/x11/connection.h"
#include "platform/raster/image.h"

namespace platform::display::x11 {

// The desktop's _NET_WORKAREA (of the current desktop) within the primary monitor; the
// whole monitor when no window manager publishes a work area.
raster::PixelRect ReadPrimaryWorkArea(Connection& connection);

}  // namespace platform::display::x11
