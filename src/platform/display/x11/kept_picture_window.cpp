/*
 * Remembers the image last presented and where it was put, so that lost parts of the window can be
 * copied again without the program drawing. Present records the image after the base class has
 * shown it, and Repair reads that record. The image is not owned: a weak lifetime token tells
 * whether the pointer may still be used.
 */
#include "platform/display/x11/kept_picture_window.h"

#include "platform/display/x11/images.h"

namespace platform::display::x11 {

KeptPictureWindow::KeptPictureWindow(std::shared_ptr<Connection> connection,
                                     const std::string& caption, int clientWidth, int clientHeight)
    : TopLevelWindow(connection, caption, clientWidth, clientHeight),
      connection_(std::move(connection)) {}

KeptPictureWindow::~KeptPictureWindow() {
  if (repairGc_) XFreeGC(connection_->display(), repairGc_);
}

std::int64_t KeptPictureWindow::Present(NativeImage& image, int x, int y,
                                        const raster::PixelArea& area) {
  const std::int64_t bytes = TopLevelWindow::Present(image, x, y, area);
  lastImage_ = &image;
  lastImageLifetime_ = image.Lifetime();
  lastX_ = x;
  lastY_ = y;
  return bytes;
}

void KeptPictureWindow::Repair(Drawable drawable, const std::vector<XRectangle>& lost) {
  // Must come before any use of lastImage_, which dangles once the image is gone. Before the first
  // Present the token is empty and counts as expired too.
  if (lastImageLifetime_.expired() || lost.empty()) return;
  auto* screenImage = dynamic_cast<X11Image*>(lastImage_);
  if (!screenImage) return;
  // The lost parts of the window, as parts of the image that was put at (lastX_, lastY_).
  raster::PixelArea inWindow;
  for (const XRectangle& rect : lost) {
    // Turns sizes into edges: x 10 with width 30 becomes 10 to 40.
    inWindow.Add({rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
  }
  const raster::Image& pixels = lastImage_->Pixels();
  const raster::PixelArea area =
      inWindow.Within({lastX_, lastY_, lastX_ + pixels.width, lastY_ + pixels.height});
  if (area.empty()) return;
  Display* display = connection_->display();
  if (!repairGc_) {
    repairGc_ = XCreateGC(display, drawable, 0, nullptr);
    // A new GC has graphics exposures on; turning them off keeps copies from queueing exposure
    // events.
    XSetGraphicsExposures(display, repairGc_, False);
  }
  screenImage->PutInto(drawable, repairGc_, lastX_, lastY_, area);
}

}  // namespace platform::display::x11
