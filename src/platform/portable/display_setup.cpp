#include "platform/portable/display_setup.h"

#include "platform/portable/core/message_queue.h"
#include "platform/portable/core/timers.h"
#include "platform/portable/core/window_table.h"
#include "platform/portable/dialog/dialog_state.h"

namespace platform {

void UseDisplayBackend(std::unique_ptr<display::DisplayBackend> backend) {
  ShutDownPlatform();
  core::ReplaceCurrentDisplay(std::move(backend));
}

void ShutDownPlatform() {
  core::ClearMessageQueue();
  core::ClearTimers();
  // Images and windows belong to the display's connection: they go before it does.
  dialog::ForgetAllDialogs();
  core::ClearWindowTable();
  core::ReplaceCurrentDisplay(nullptr);
}

}  // namespace platform
