// The image of a 16-bit screen: the platform draws 32-bit pixels into memory of its own,
// and each present converts them into the screen's image, keeping the top bits of each
// channel, before the server is asked to copy it. Only such screens pay for the pass.
#include <bit>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/display/x11/images.h"

namespace platform::display::x11 {
namespace {

// Moves one channel from its place in a drawn pixel to its place in a screen pixel.
struct ChannelMove {
  std::uint32_t drawnMask;
  int drawnShift;   // right, to the channel's 8-bit value
  int reduction;    // right, to the screen's precision
  int screenShift;  // left, to the channel's place on the screen

  static ChannelMove Between(std::uint32_t drawnMask, std::uint32_t screenMask) {
    return {drawnMask, std::countr_zero(drawnMask), 8 - std::popcount(screenMask),
            std::countr_zero(screenMask)};
  }

  std::uint32_t operator()(std::uint32_t pixel) const {
    return ((pixel & drawnMask) >> drawnShift >> reduction) << screenShift;
  }
};

class ConvertingImage final : public X11Image {
 public:
  ConvertingImage(std::unique_ptr<ScreenImage> screenImage, std::vector<std::uint32_t> memory,
                  const ScreenFormat& screenFormat)
      : screenImage_(std::move(screenImage)),
        memory_(std::move(memory)),
        drawing_(screenFormat.DrawingFormat()),
        red_(ChannelMove::Between(drawing_.redMask, screenFormat.redMask)),
        green_(ChannelMove::Between(drawing_.greenMask, screenFormat.greenMask)),
        blue_(ChannelMove::Between(drawing_.blueMask, screenFormat.blueMask)) {
    const XImage& raw = screenImage_->Raw();
    pixels_ = raster::Image{memory_.data(), raw.width, raw.height, raw.width, drawing_};
  }

  // The drawn pixels are the program's alone, so they can be drawn into at any time.
  raster::Image& Pixels() override { return pixels_; }

  void PutInto(Drawable drawable, GC gc, int x, int y) override {
    screenImage_->WaitUntilWritable();
    Convert();
    screenImage_->PutInto(drawable, gc, x, y);
  }

 private:
  void Convert() {
    XImage& raw = screenImage_->Raw();
    for (int y = 0; y < pixels_.height; ++y) {
      const std::uint32_t* drawn = pixels_.Row(y);
      auto* shown = reinterpret_cast<std::uint16_t*>(raw.data + y * raw.bytes_per_line);
      for (int x = 0; x < pixels_.width; ++x) {
        const std::uint32_t pixel = drawn[x];
        shown[x] = static_cast<std::uint16_t>(red_(pixel) | green_(pixel) | blue_(pixel));
      }
    }
  }

  std::unique_ptr<ScreenImage> screenImage_;
  std::vector<std::uint32_t> memory_;
  raster::PixelFormat drawing_;
  ChannelMove red_;
  ChannelMove green_;
  ChannelMove blue_;
  raster::Image pixels_;
};

}  // namespace

std::unique_ptr<X11Image> CreateConvertingImage(std::unique_ptr<ScreenImage> screenImage,
                                                const ScreenFormat& screenFormat) {
  if (screenImage->Raw().bits_per_pixel != 16) return nullptr;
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
