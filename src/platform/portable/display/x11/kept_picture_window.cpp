#include "platform/portable/display/x11/kept_picture_window.h"

namespace platform::display::x11 {

std::int64_t KeptPictureWindow::Present(NativeImage& image, int x, int y,
                                        const raster::PixelArea& area) {
  const std::int64_t bytes = TopLevelWindow::Present(image, x, y, area);
  lastImage_ = &image;
  lastImageLifetime_ = image.Lifetime();
  lastX_ = x;
  lastY_ = y;
  return bytes;
}

void KeptPictureWindow::Repair(const std::vector<XRectangle>& lost) {
  if (lastImageLifetime_.expired() || lost.empty()) return;
  // The lost parts of the window, as parts of the image that was put at (lastX_, lastY_).
  raster::PixelArea inWindow;
  for (const XRectangle& rect : lost) {
    inWindow.Add({rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
  }
  const raster::Image& pixels = lastImage_->Pixels();
  const raster::PixelArea area =
      inWindow.Within({lastX_, lastY_, lastX_ + pixels.width, lastY_ + pixels.height});
  // The same copy as a present's, of those parts alone.
  if (!area.empty()) TopLevelWindow::Present(*lastImage_, lastX_, lastY_, area);
}

}  // namespace platform::display::x11
