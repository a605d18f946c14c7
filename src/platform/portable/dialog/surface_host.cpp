// The drawing-surface toolkit's surfaces, as the dialog toolkit keeps them: each with a
// display image, and repainted through the window table.
#include "platform/surface/surface_host.h"

#include "platform/api/windowing.h"
#include "platform/portable/core/painting.h"
#include "platform/portable/dialog/dialog_state.h"
#include "platform/raster/rect_conversion.h"

namespace platform::surface {

std::optional<HostedSurface> FindHostedSurface(HWND window, int controlId) {
  dialog::Surface* surface = dialog::FindSurface(window, controlId);
  if (!surface || !surface->image) return std::nullopt;
  return HostedSurface{&surface->drawing, &surface->image->Pixels()};
}

void FinishHostedDrawing(HWND window, int controlId) {
  dialog::Surface* surface = dialog::FindSurface(window, controlId);
  if (!surface || !surface->image) return;
  // The drawing writes whatever the image says it lacks.
  FinishCollectedDrawing(
      surface->drawing, surface->image->Pixels(),
      [surface](raster::PixelArea* lacking) { surface->image->WaitUntilWritableLacking(lacking); });
}

void RepaintHostedSurface(HWND window, int controlId) {
  dialog::Surface* surface = dialog::FindSurface(window, controlId);
  if (!surface) return;
  const HWND control = surface->control;
  // Only what changed since the image last went to the screen is marked, so only that is
  // sent; the repaint comes even when nothing changed, and sends nothing then.
  for (const raster::PixelRect& rect : surface->drawing.unshown.rects()) {
    const RECT changed = raster::RectOf(rect);
    InvalidateRect(control, &changed, FALSE);
  }
  surface->drawing.unshown.Clear();
  core::RequestRepaint(control);
  UpdateWindow(control);
}

}  // namespace platform::surface
