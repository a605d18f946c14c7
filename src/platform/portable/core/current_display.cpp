/*
 * Owns the display in use; replacing it destroys the previous backend, so pointers from
 * CurrentDisplay() last only until then.
 */
#include "platform/portable/core/current_display.h"

namespace platform {
namespace {

std::unique_ptr<display::DisplayBackend> currentDisplay;

}  // namespace

display::DisplayBackend* CurrentDisplay() {
  return currentDisplay.get();
}

void core::ReplaceCurrentDisplay(std::unique_ptr<display::DisplayBackend> backend) {
  currentDisplay = std::move(backend);
}

}  // namespace platform
