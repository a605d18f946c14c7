// The thread's message queue.
#pragma once

#include "platform/api/platform_types.h"

namespace platform::core {

// Appends a message to the end of the queue, whatever its window.
void PostToQueue(const MSG& message);
// Drops every queued message (for a fresh start).
void ClearMessageQueue();

}  // namespace platform::core
