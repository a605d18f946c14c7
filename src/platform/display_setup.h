// Which display the platform draws on, and the end of the platform's life.
#pragma once

#include <memory>

#include "platform/display/display_backend.h"

namespace platform {

// From now on windows are made on this display (the platform owns it).
void UseDisplayBackend(std::unique_ptr<display::DisplayBackend> backend);
display::DisplayBackend* CurrentDisplay();

// Forgets every window, queued message and timer without sending a message, and closes
// the display, so that the process leaves nothing behind (and a test starts afresh).
void ShutDownPlatform();

}  // namespace platform
