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

void KeptPictureWindow::Present(NativeImage& image, int x, int y) {
  TopLevelWindow::Present(image, x, y);
  lastImage_ = &image;
  lastImageLifetime_ = image.Lifetime();
  lastX_ = x;
  lastY_ = y;
}

void KeptPictureWindow::Repair(Drawable drawable, const std::vector<XRectangle>& lost) {
  if (lastImageLifetime_.expired() || lost.empty()) return;
  auto* screenImage = dynamic_cast<X11Image*>(lastImage_);
  if (!screenImage) return;
  Display* display = connection_->display();
  if (!repairGc_) {
    repairGc_ = XCreateGC(display, drawable, 0, nullptr);
    XSetGraphicsExposures(display, repairGc_, False);
  }
  // The whole image is put, and the clip keeps the server to the parts that were lost.
  XSetClipRectangles(display, repairGc_, 0, 0, const_cast<XRectangle*>(lost.data()),
                     static_cast<int>(lost.size()), Unsorted);
  screenImage->PutInto(drawable, repairGc_, lastX_, lastY_);
}

}  // namespace platform::display::x11
