// The thread's message queue, and the pumping of the display's events into it.
#pragma once

#include "platform/platform_types.h"

namespace platform::core {

// Appends a message to the end of the queue, whatever its window.
void PostToQueue(const MSG& message);
// Drops every queued message (for a fresh start).
void ClearMessageQueue();
// Fetches what the display has sent and turns it into messages and repaint marks.
void PumpNativeEvents();

}  // namespace platform::core
