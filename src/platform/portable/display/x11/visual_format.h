// The one place that decides whether the screen's default visual can be drawn into, and
// reads how its pixels are laid out into a pixel format.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/raster/pixel_format.h"

namespace platform::display::x11 {

// The format of the screen's default visual. None if the program cannot draw on it, and
// *reason says which visual it is and what it lacks.
std::optional<raster::PixelFormat> DefaultScreenFormat(Display* display, std::string* reason);

}  // namespace platform::display::x11
