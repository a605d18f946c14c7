#include "platform/display/x11/kept_picture_window.h"

#include "platform/display/x11/images.h"

namespace platform::display::x11 {
namespace {

// An image of the window's, shared with the window for as long as it lives, so that the
// window learns of its end. It draws and waits as the image it holds.
class KeptImage final : public NativeImage {
 public:
  explicit KeptImage(std::shared_ptr<NativeImage> image) : image_(std::move(image)) {}

  raster::Image& Pixels() override { return image_->Pixels(); }
  void WaitUntilWritable() override { image_->WaitUntilWritable(); }

  const std::shared_ptr<NativeImage>& Held() const { return image_; }

 private:
  std::shared_ptr<NativeImage> image_;
};

}  // namespace

KeptPictureWindow::KeptPictureWindow(std::shared_ptr<Connection> connection,
                                     std::shared_ptr<KeptWindows> windows,
                                     std::unique_ptr<TopLevelWindow> window)
    : connection_(std::move(connection)), windows_(std::move(windows)), window_(std::move(window)) {
  (*windows_)[window_.get()] = this;
}

KeptPictureWindow::~KeptPictureWindow() {
  windows_->erase(window_.get());
  if (repairGc_) XFreeGC(connection_->display(), repairGc_);
}

std::unique_ptr<NativeImage> KeptPictureWindow::CreateImage(int width, int height) {
  std::unique_ptr<NativeImage> image = window_->CreateImage(width, height);
  if (!image) return nullptr;
  return std::make_unique<KeptImage>(std::shared_ptr<NativeImage>(std::move(image)));
}

void KeptPictureWindow::Present(NativeImage& image, int x, int y) {
  auto* kept = dynamic_cast<KeptImage*>(&image);
  if (!kept) {
    window_->Present(image, x, y);
    return;
  }
  window_->Present(*kept->Held(), x, y);
  lastImage_ = kept->Held();
  lastX_ = x;
  lastY_ = y;
}

void KeptPictureWindow::Repair(Drawable drawable, const std::vector<XRectangle>& lost) {
  const std::shared_ptr<NativeImage> image = lastImage_.lock();
  auto* screenImage = dynamic_cast<X11Image*>(image.get());
  if (!screenImage || lost.empty()) return;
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
