#include "platform/display_setup.h"

#include "platform/core/message_queue.h"
#include "platform/core/timers.h"
#include "platform/core/window_table.h"
#include "platform/dialog/dialog_state.h"

namespace platform {
namespace {

std::unique_ptr<display::DisplayBackend> currentDisplay;

}  // namespace

void UseDisplayBackend(std::unique_ptr<display::DisplayBackend> backend) {
  ShutDownPlatform();
  currentDisplay = std::move(backend);
}

display::DisplayBackend* CurrentDisplay() {
  return currentDisplay.get();
}

void ShutDownPlatform() {
  core::ClearMessageQueue();
  core::ClearTimers();
  // Images and windows belong to the display's connection: they go before it does.
  dialog::ForgetAllDialogs();
  core::ClearWindowTable();
  currentDisplay.reset();
}

}  // namespace platform
