// What the dialog toolkit keeps for each of its windows on Windows: the attached handler,
// where the end result goes, and the drawing surfaces with their off-screen images.
#pragma once

#include <map>

#include "platform/api/platform_types.h"
#include "platform/raster/image.h"
#include "platform/surface/collected_drawing.h"
#include "platform/toolkit/dialog_registry.h"

namespace platform::windows {

// A drawing surface: its image is a top-down 32-bit DIB section selected into a memory
// device context, and the rasteriser writes its pixels directly.
struct Surface {
  int controlId = 0;
  HBITMAP bitmap = nullptr;
  HDC memoryDc = nullptr;
  HGDIOBJ previousBitmap = nullptr;
  raster::Image pixels;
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

// Gives the surface's image back to the platform.
void ReleaseImage(Surface& surface);

// The surface with that id in that dialog, or the surface that a control is.
Surface* FindSurface(HWND dialog, int controlId);
Surface* FindSurfaceOfControl(HWND control);

// The dialog procedure of every toolkit window: routes to the attached handler and the
// toolkit's own defaults, and leaves the rest to the platform's dialog handling.
INT_PTR CALLBACK ToolkitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::windows
