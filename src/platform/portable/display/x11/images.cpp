#include "platform/portable/display/x11/images.h"

#include <cstdint>

namespace platform::display::x11 {
namespace {

// On a screen of 8 bits a channel in 32-bit pixels the platform draws straight into the
// server's image.
class DirectImage final : public X11Image {
 public:
  DirectImage(std::unique_ptr<ScreenImage> screenImage, const raster::PixelFormat& format)
      : screenImage_(std::move(screenImage)) {
    XImage& raw = screenImage_->Raw();
    pixels_ = raster::Image{reinterpret_cast<std::uint32_t*>(raw.data), raw.width, raw.height,
                            raw.bytes_per_line / 4, format};
  }

  raster::Image& Pixels() override { return pixels_; }
  void WaitUntilWritable() override { screenImage_->WaitUntilWritable(); }
  std::int64_t PutInto(Drawable drawable, GC gc, int x, int y,
                       const raster::PixelArea& area) override {
    const raster::PixelArea sent = area.ClippedTo(pixels_.width, pixels_.height);
    if (sent.empty()) return 0;
    screenImage_->PutInto(drawable, gc, x, y, sent);
    return BytesOf(screenImage_->Raw(), sent);
  }

 private:
  std::unique_ptr<ScreenImage> screenImage_;
  raster::Image pixels_;
};

std::unique_ptr<ScreenImage> CreateScreenImage(const std::shared_ptr<Connection>& connection,
                                               int width, int height) {
  if (connection->SharedMemoryUsable()) {
    if (std::unique_ptr<ScreenImage> shared = CreateSharedImage(connection, width, height)) {
      return shared;
    }
    // A server that refuses once (a remote display, a system without shared memory) will
    // refuse again; the images from now on are plain ones.
    connection->GiveUpSharedMemory();
  }
  return CreatePlainImage(connection, width, height);
}

}  // namespace

std::int64_t BytesOf(const XImage& image, const raster::PixelArea& area) {
  return area.Pixels() * (image.bits_per_pixel / 8);
}

std::unique_ptr<X11Image> CreateImage(const std::shared_ptr<Connection>& connection, int width,
                                      int height) {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<ScreenImage> screenImage = CreateScreenImage(connection, width, height);
  if (!screenImage) return nullptr;
  if (connection->screenFormat().DrawnDirectly()) {
    return std::make_unique<DirectImage>(std::move(screenImage), connection->format());
  }
  return CreateConvertingImage(std::move(screenImage), connection->screenFormat());
}

}  // namespace platform::display::x11
