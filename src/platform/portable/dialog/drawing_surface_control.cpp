// The drawing surface control: an owner-drawn static child of a dialog that owns an
// off-screen image. Painting it asks the dialog to draw the item, and the dialog's
// answer is a copy of the image.
#include <algorithm>

#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"
#include "platform/portable/core/painting.h"
#include "platform/portable/core/window_table.h"
#include "platform/portable/dialog/dialog_state.h"
#include "platform/raster/raster.h"

namespace {

constexpr DWORD DefaultSurfaceStyle = WS_CHILD | WS_VISIBLE | SS_OWNERDRAW;

LRESULT SurfaceControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto* surface = platform::dialog::FindSurfaceOfControl(control);
      surface && surface->handler) {
    if (LRESULT handled = surface->handler(control, message, wParam, lParam)) return handled;
  }
  if (message == WM_PAINT) {
    // As on the platform, where the drawing is clipped to the part being repainted.
    platform::raster::PixelArea area = platform::core::TakeUpdateArea(control);
    const auto* record = platform::core::FindWindowRecord(control);
    if (!record) return 0;
    const HWND parent = record->parent;
    const int controlId = record->controlId;
    if (auto* surface = platform::dialog::FindSurfaceOfControl(control)) {
      surface->repainting = std::move(area);
    }
    SendMessageA(parent, WM_DRAWITEM, static_cast<WPARAM>(controlId), static_cast<LPARAM>(control));
    // The handler may have destroyed the control meanwhile.
    if (auto* surface = platform::dialog::FindSurfaceOfControl(control)) {
      surface->repainting.reset();
    }
    return 0;
  }
  return DefWindowProcA(control, message, wParam, lParam);
}

}  // namespace

HWND AddDrawingSurface(HWND dialog, int controlId, const char*, int x, int y, int width, int height,
                       DWORD style, DWORD, DLGPROC handler) {
  using namespace platform;
  dialog::DialogState* state = dialog::FindDialog(dialog);
  const core::WindowRecord* top = core::FindWindowRecord(dialog);
  // A dialog on its way out takes no new controls (see AddWindow).
  if (!state || !top || !top->native || top->destroying || width < 1 || height < 1) return 0;

  std::unique_ptr<display::NativeImage> image = top->native->CreateImage(width, height);
  if (!image) return 0;
  raster::Image& pixels = image->Pixels();
  raster::FillRect(pixels, {0, 0, pixels.width, pixels.height},
                   pixels.format.Encode(ButtonFaceColour));

  core::WindowRequest request;
  request.parent = dialog;
  request.proc = SurfaceControlProc;
  request.style = style == 0 ? DefaultSurfaceStyle : style;
  request.controlId = controlId;
  request.rect = RECT{x, y, x + width, y + height};
  const HWND control = core::AddWindow(std::move(request));
  state->surfaces[control] =
      dialog::Surface{control, controlId, POINT{x, y}, std::move(image), handler, {}, {}};
  InvalidateRect(control, nullptr, FALSE);
  return control;
}
