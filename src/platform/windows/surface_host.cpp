// The drawing-surface toolkit's surfaces on Windows: each image is drawn by the project's
// own rasteriser, so that a frame is the same, pixel for pixel, as on every other
// platform; a present copies what changed into the device image, at the window's scale,
// and the control's repaint copies that to the screen.
#include "platform/surface/surface_host.h"

#include "platform/raster/rect_conversion.h"
#include "platform/windows/device_image.h"
#include "platform/windows/dialog_state.h"

namespace platform::surface {

std::optional<HostedSurface> FindHostedSurface(HWND window, int controlId) {
  windows::Surface* surface = windows::FindSurface(window, controlId);
  if (!surface || !surface->device.memoryDc) return std::nullopt;
  return HostedSurface{&surface->drawing, &surface->pixels};
}

void FinishHostedDrawing(HWND window, int controlId) {
  windows::Surface* surface = windows::FindSurface(window, controlId);
  if (!surface || !surface->device.memoryDc) return;
  // The platform reads only the device image, never the picture itself.
  FinishCollectedDrawing(surface->drawing, surface->pixels, [] {});
}

void RepaintHostedSurface(HWND window, int controlId) {
  const HWND control = GetDlgItem(window, controlId);
  // Only what changed since the image last went to the screen is copied into the device
  // image and marked there, so the copy in the repaint, clipped to the marked part, copies
  // only that. The repaint comes even when nothing changed (an internal paint), and copies
  // nothing then.
  if (windows::Surface* surface = windows::FindSurface(window, controlId)) {
    const raster::PixelArea& unshown = surface->drawing.unshown;
    windows::CopyToDeviceImage(*surface, unshown);
    const raster::PixelArea changed = windows::DevicePixelsOf(*surface, unshown);
    for (const raster::PixelRect& rect : changed.rects()) {
      const RECT marked = raster::RectOf(rect);
      InvalidateRect(control, &marked, FALSE);
    }
    surface->drawing.unshown.Clear();
  }
  RedrawWindow(control, nullptr, nullptr, RDW_INTERNALPAINT | RDW_UPDATENOW);
  // The frame is to be on the screen when the present returns, and to stay there through
  // the rest that may follow it. Under wine the copy waits in the window's surface until
  // the thread next waits or finds its queue empty; a wait of no time for no input makes
  // it go to the screen at once, and takes no message. On Windows the wait does nothing.
  GdiFlush();
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, 0);
}

}  // namespace platform::surface
