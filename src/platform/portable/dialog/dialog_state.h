// What the dialog toolkit keeps for each of its windows: the attached handler, where the
// end result goes, and the drawing surfaces with their off-screen images.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "platform/api/platform_types.h"
#include "platform/portable/display/display_backend.h"
#include "platform/surface/collected_drawing.h"
#include "platform/toolkit/dialog_registry.h"

namespace platform::dialog {

struct Surface {
  HWND control = 0;
  int controlId = 0;
  POINT origin{};  // the control's place in the dialog's client area
  std::unique_ptr<display::NativeImage> image;
  DLGPROC handler = nullptr;
  surface::CollectedDrawing drawing;  // a buffered frame's operations, until it is finished
  // While the control repaints: the part of it being drawn, which is all that its copy to
  // the screen sends. None outside a repaint, when a copy sends the whole image.
  std::optional<raster::PixelArea> repainting;
};

using DialogState = toolkit::DialogRecord<Surface>;

DialogState* FindDialog(HWND dialog);
DialogState& AddDialog(HWND dialog);
// Releases what the toolkit holds for the window and its controls.
void ForgetDialog(HWND dialog);
void ForgetAllDialogs();

Surface* FindSurface(HWND dialog, int controlId);
// The surface that a control is, and the dialog it belongs to.
Surface* FindSurfaceOfControl(HWND control);

// The handler of every dialog window: routes to the attached handler and the defaults.
LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::dialog
