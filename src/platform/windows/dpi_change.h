// A dialog window keeps its client area in device pixels when it moves to a monitor of
// another scale. The program declares itself aware of each monitor's scale, so Windows
// draws nothing stretched; but it would then have the dialog manager scale the dialog and
// its controls for the new monitor, leaving the drawing surface's image, which is made
// once at 640 x 480, beside bare background. The toolkit answers the change itself instead.
#pragma once

#include "platform/api/platform_types.h"

namespace platform::windows {

// The outer size that gives the window a client area of width x height, measured on the
// window with the frame and caption bar it has now.
SIZE OuterSizeForClient(HWND window, int width, int height);

// Turns the dialog manager's own answer to a change of scale off for this dialog (where
// the system has one: from Windows 10 version 1703 on).
void TakeOverDpiChanges(HWND dialog);

// The answer to WM_DPICHANGED: the window goes where the system suggests, with the frame
// and caption bar of the new scale around a client area of the same pixels as before.
void FollowDpiChange(HWND dialog, const RECT& suggested);

}  // namespace platform::windows
