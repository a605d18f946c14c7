// An image in the program's own memory, sent to the server with each present.
#include <X11/Xutil.h>

#include <bit>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/portable/display/x11/images.h"

namespace platform::display::x11 {
namespace {

class PlainImage final : public ScreenImage {
 public:
  PlainImage(std::shared_ptr<Connection> connection, std::vector<std::uint32_t> memory,
             XImage* image)
      : connection_(std::move(connection)), memory_(std::move(memory)), image_(image) {}

  ~PlainImage() override {
    // The memory is the vector's, not Xlib's to free.
    image_->data = nullptr;
    XDestroyImage(image_);
  }

  XImage& Raw() override { return *image_; }

  void PutInto(Drawable drawable, GC gc, int x, int y, const raster::PixelArea& area) override {
    for (const raster::PixelRect& rect : area.rects()) {
      XPutImage(connection_->display(), drawable, gc, image_, rect.left, rect.top, x + rect.left,
                y + rect.top, static_cast<unsigned>(rect.right - rect.left),
                static_cast<unsigned>(rect.bottom - rect.top));
    }
  }

 private:
  std::shared_ptr<Connection> connection_;
  std::vector<std::uint32_t> memory_;
  XImage* image_;
};

}  // namespace

std::unique_ptr<ScreenImage> CreatePlainImage(std::shared_ptr<Connection> connection, int width,
                                              int height) {
  // Rows of whole 32-bit words, whatever the size of a pixel.
  const int bitsPerPixel = connection->screenFormat().bitsPerPixel;
  const int wordsPerRow = (width * bitsPerPixel + 31) / 32;
  std::vector<std::uint32_t> memory;
  try {
    memory.resize(static_cast<std::size_t>(wordsPerRow) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  XImage* image = XCreateImage(connection->display(), connection->visual(),
                               static_cast<unsigned>(connection->depth()), ZPixmap, 0,
                               reinterpret_cast<char*>(memory.data()), static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 32, wordsPerRow * 4);
  if (!image) return nullptr;
  if (image->bits_per_pixel != bitsPerPixel) {
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
  }
  // The pixels are written as whole words (of 32 or 16 bits) in this machine's order; Xlib
  // swaps them on the way if the server's order differs.
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  return std::make_unique<PlainImage>(std::move(connection), std::move(memory), image);
}

}  // namespace platform::display::x11
