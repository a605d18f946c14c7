// What the drawing-surface toolkit needs of the dialog-window toolkit that keeps the
// surfaces. Each platform's dialog toolkit provides these; the drawing-surface toolkit
// itself (drawing_surface.cpp) is the same everywhere.
#pragma once

#include <optional>

#include "platform/api/platform_types.h"
#include "platform/raster/image.h"
#include "platform/surface/collected_drawing.h"

namespace platform::surface {

struct HostedSurface {
  CollectedDrawing* drawing;
  raster::Image* pixels;
};

// The live surface with that control id in that window, with an image; none otherwise.
std::optional<HostedSurface> FindHostedSurface(HWND window, int controlId);
// Paints the surface's collected drawing into its image, once the display has finished
// reading it. The drawing-surface toolkit calls it before it draws on, the dialog toolkit
// before it copies the image to the screen.
void FinishHostedDrawing(HWND window, int controlId);
// Repaints the surface's control at once, which copies the image to the screen.
void RepaintHostedSurface(HWND window, int controlId);

}  // namespace platform::surface
