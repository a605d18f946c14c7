// What the dialog toolkit keeps for each of its windows on Windows: the attached handler,
// where the end result goes, the window's scale, and the drawing surfaces with their
// off-screen images.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/api/platform_types.h"
#include "platform/raster/format_conversion.h"
#include "platform/raster/image.h"
#include "platform/surface/collected_drawing.h"
#include "platform/toolkit/dialog_registry.h"

namespace platform::windows {

// What a drawing surface shows on the screen: a top-down 32-bit DIB section of device
// pixels, selected into a memory device context, holding the surface's picture with each
// of its pixels a scale x scale block.
struct DeviceImage {
  HBITMAP bitmap = nullptr;
  HDC memoryDc = nullptr;
  HGDIOBJ previousBitmap = nullptr;
  raster::PixelBuffer buffer;
  int width = 0;
  int height = 0;
  int scale = 1;
};

// A drawing surface: the rasteriser draws into its image of logical pixels, in memory of
// its own; what a present changes is copied into the device image, which the control's
// repaint copies to the screen.
struct Surface {
  int controlId = 0;
  raster::PixelPoint place{};  // the control's top-left corner in the dialog, logical pixels
  std::vector<std::uint32_t> logicalPixels;
  raster::Image pixels;  // over logicalPixels
  DeviceImage device;
  DLGPROC handler = nullptr;          // the control's own handler, offered its messages first
  WNDPROC platformProc = nullptr;     // the STATIC class's procedure, when subclassed
  surface::CollectedDrawing drawing;  // a buffered frame's operations, until it is finished
};

using DialogState = toolkit::DialogRecord<Surface>;

DialogState* FindDialog(HWND dialog);
DialogState& AddDialog(HWND dialog);
// Releases what the toolkit holds for the window and its controls, images included, when
// the window is being destroyed; a stray WM_NCDESTROY on a live dialog releases nothing.
void ForgetDestroyedDialog(HWND dialog);

// Gives the surface's images back.
void ReleaseImage(Surface& surface);

// The dialog's scale: device pixels per logical pixel along each axis (1 for a window the
// toolkit does not know).
int ScaleOfDialog(HWND dialog);
void SetScaleOfDialog(HWND dialog, int scale);

// The surface with that id in that dialog, or the surface that a control is.
Surface* FindSurface(HWND dialog, int controlId);
Surface* FindSurfaceOfControl(HWND control);

// The dialog procedure of every toolkit window: routes to the attached handler and the
// toolkit's own defaults, and leaves the rest to the platform's dialog handling.
INT_PTR CALLBACK ToolkitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::windows
