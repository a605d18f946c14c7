// Repaint marks, as the message queue and the display's events use them.
#pragma once

#include "platform/platform_types.h"

namespace platform::core {

// Marks a window and everything in it for repainting, as after the display lost its pixels.
void InvalidateTree(HWND window);
// The end of a repaint: the window is no longer marked.
void ValidateWindow(HWND window);

}  // namespace platform::core
