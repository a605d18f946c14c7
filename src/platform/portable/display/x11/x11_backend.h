// The display backend for the X Window System.
#pragma once

#include <memory>
#include <string>

#include "platform/portable/display/display_backend.h"

namespace platform::display {

// A backend connected to the display named by $DISPLAY; nullptr when there is none to
// connect to or it cannot be drawn on, with *error set to one line that names it.
std::unique_ptr<DisplayBackend> OpenX11Backend(std::string* error);

}  // namespace platform::display
