// The start and the end of the platform's life: which display it draws on, and forgetting
// everything it holds so that the process leaves nothing behind (and a test starts afresh).
#pragma once

#include <memory>

#include "platform/portable/core/current_display.h"
#include "platform/portable/display/display_backend.h"

namespace platform {

// Shuts the platform down (below), then makes windows on this display from now on (the
// platform owns it).
void UseDisplayBackend(std::unique_ptr<display::DisplayBackend> backend);

// Forgets every window, queued message and timer without sending a message, and closes
// the display.
void ShutDownPlatform();

}  // namespace platform
