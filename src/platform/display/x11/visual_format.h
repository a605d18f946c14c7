// The one place that decides whether the screen's default visual can be drawn into, and
// how a colour is packed into one of its pixels.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "platform/raster/pixel_format.h"

namespace platform::display::x11 {

// The pixel format of the screen's default visual: true colour, 8 bits a channel, 32 bits
// a pixel. Otherwise none, and *reason says which visual it is and what it lacks.
std::optional<raster::PixelFormat> DefaultVisualFormat(Display* display, std::string* reason);

}  // namespace platform::display::x11
