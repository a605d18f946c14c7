// The modal run's message loop, the same on every platform: it polls and never waits for
// a message, sleeping a millisecond whenever the queue is empty, and hands each message to
// the dialog keyboard handling first, until the window is gone.
#pragma once

#include "platform/api/platform_types.h"

namespace platform::toolkit {

void RunModalLoop(HWND dialog);

}  // namespace platform::toolkit
