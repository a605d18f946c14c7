// The image of a screen the rasteriser cannot draw into directly (16 bits a pixel, or 10
// bits a channel): the platform draws 32-bit pixels of 8 bits a channel into memory of its
// own, and each present converts the parts it sends into the screen's image, each channel
// at the screen's precision, before the server is asked to copy them. Only such screens
// pay for the pass, and only for the pixels sent.
#include <array>
#include <bit>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/portable/display/x11/images.h"

namespace platform::display::x11 {
namespace {

// The screen's bits for each 8-bit value of one channel, already in the channel's place.
class ChannelTable {
 public:
  ChannelTable(std::uint32_t drawnMask, std::uint32_t screenMask)
      : drawnShift_(std::countr_zero(drawnMask)) {
    for (unsigned value = 0; value < screenBits_.size(); ++value) {
      screenBits_[value] =
          raster::ChannelAtPrecision(static_cast<std::uint8_t>(value), std::popcount(screenMask))
          << std::countr_zero(screenMask);
    }
  }

  std::uint32_t operator()(std::uint32_t pixel) const {
    return screenBits_[(pixel >> drawnShift_) & 0xFF];
  }

 private:
  int drawnShift_;
  std::array<std::uint32_t, 256> screenBits_{};
};

class ConvertingImage final : public X11Image {
 public:
  ConvertingImage(std::unique_ptr<ScreenImage> screenImage, std::vector<std::uint32_t> memory,
                  const ScreenFormat& screenFormat)
      : screenImage_(std::move(screenImage)),
        memory_(std::move(memory)),
        drawing_(screenFormat.DrawingFormat()),
        red_(drawing_.redMask, screenFormat.redMask),
        green_(drawing_.greenMask, screenFormat.greenMask),
        blue_(drawing_.blueMask, screenFormat.blueMask) {
    const XImage& raw = screenImage_->Raw();
    pixels_ = raster::Image{memory_.data(), raw.width, raw.height, raw.width, drawing_};
  }

  // The drawn pixels are the program's alone, so they can be drawn into at any time.
  raster::Image& Pixels() override { return pixels_; }

  std::int64_t PutInto(Drawable drawable, GC gc, int x, int y,
                       const raster::PixelArea& area) override {
    const raster::PixelArea sent = area.ClippedTo(pixels_.width, pixels_.height);
    if (sent.empty()) return 0;
    screenImage_->WaitUntilWritable();
    for (const raster::PixelRect& rect : sent.rects()) {
      if (screenImage_->Raw().bits_per_pixel == 16) {
        Convert<std::uint16_t>(rect);
      } else {
        Convert<std::uint32_t>(rect);
      }
    }
    screenImage_->PutInto(drawable, gc, x, y, sent);
    return BytesOf(screenImage_->Raw(), sent);
  }

 private:
  template <typename ScreenPixel>
  void Convert(const raster::PixelRect& rect) {
    XImage& raw = screenImage_->Raw();
    for (int y = rect.top; y < rect.bottom; ++y) {
      const std::uint32_t* drawn = pixels_.Row(y);
      auto* shown = reinterpret_cast<ScreenPixel*>(raw.data + y * raw.bytes_per_line);
      for (int x = rect.left; x < rect.right; ++x) {
        const std::uint32_t pixel = drawn[x];
        shown[x] = static_cast<ScreenPixel>(red_(pixel) | green_(pixel) | blue_(pixel));
      }
    }
  }

  std::unique_ptr<ScreenImage> screenImage_;
  std::vector<std::uint32_t> memory_;
  raster::PixelFormat drawing_;
  ChannelTable red_;
  ChannelTable green_;
  ChannelTable blue_;
  raster::Image pixels_;
};

}  // namespace

std::unique_ptr<X11Image> CreateConvertingImage(std::unique_ptr<ScreenImage> screenImage,
                                                const ScreenFormat& screenFormat) {
  const int bitsPerPixel = screenImage->Raw().bits_per_pixel;
  if (bitsPerPixel != 16 && bitsPerPixel != 32) return nullptr;
  std::vector<std::uint32_t> memory;
  try {
    memory.resize(static_cast<std::size_t>(screenImage->Raw().width) *
                  static_cast<std::size_t>(screenImage->Raw().height));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return std::make_unique<ConvertingImage>(std::move(screenImage), std::move(memory), screenFormat);
}

}  // namespace platform::display::x11
