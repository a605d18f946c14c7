// The display backend for the X Window System.
#pragma once

#include <memory>

#include "platform/display/display_backend.h"

namespace platform::display {

// A backend that connects to the display named by $DISPLAY when the first window is made.
std::unique_ptr<DisplayBackend> MakeX11Backend();

}  // namespace platform::display
