// The display that the platform's windows are made on: the one the start-up, a tool or a
// test handed to the platform (display_setup.h).
#pragma once

#include <memory>

#include "platform/portable/display/display_backend.h"

namespace platform {

// The display in use; nullptr when none has been handed over.
display::DisplayBackend* CurrentDisplay();

namespace core {

// Makes `backend` the display in use (the platform owns it), closing the one before.
void ReplaceCurrentDisplay(std::unique_ptr<display::DisplayBackend> backend);

}  // namespace core
}  // namespace platform
