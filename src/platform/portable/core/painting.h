// Repaint marks, as the message queue, the display's events and the controls use them.
#pragma once

#include "platform/api/platform_types.h"
#include "platform/raster/pixel_area.h"

namespace platform::core {

// Marks the area of the window's client area that the display lost (client coordinates)
// for repainting, and the parts of the children within it.
void InvalidateTree(HWND window, const raster::PixelRect& area);
// Marks the window for a repaint even if none of it is marked: the repaint still comes,
// and finds nothing to draw unless something else marked a part.
void RequestRepaint(HWND window);
// The end of a repaint: the window is no longer marked.
void ValidateWindow(HWND window);
// The start of a repaint: the area marked for it, in client coordinates; the window is no
// longer marked.
raster::PixelArea TakeUpdateArea(HWND window);

}  // namespace platform::core
