// Pixels drawn in one format written out in another: for a screen whose layout the
// rasteriser does not draw in (16 bits a pixel, 10 bits a channel), and for any buffer the
// drawn image is copied into on its way to a display.
#pragma once

#include <array>
#include <cstdint>

#include "platform/raster/image.h"
#include "platform/raster/pixel_area.h"
#include "platform/raster/pixel_format.h"
#include "platform/raster/scale.h"

namespace platform::raster {

// Memory of pixels in `format` (16 or 32 bits a pixel, written as whole words in this
// machine's order), its rows `bytesPerRow` apart.
struct PixelBuffer {
  void* data = nullptr;
  int bytesPerRow = 0;
  PixelFormat format;
};

// How each pixel of a drawn format (8 bits a channel) becomes one of a target format:
// for every 8-bit value of each drawn channel, the target's bits for it, at the target's
// precision (see ChannelAtPrecision) and already in the target channel's place. The
// target's always-set bits come with every pixel.
class FormatConversion {
 public:
  // From the default drawing format to itself.
  FormatConversion() : FormatConversion(PixelFormat{}, PixelFormat{}) {}
  FormatConversion(const PixelFormat& drawn, const PixelFormat& target);

 private:
  friend void ScaledCopyArea(const Image&, const PixelArea&, const FormatConversion&, PixelBuffer,
                             Scale);

  struct ChannelTable {
    int drawnShift = 0;
    std::array<std::uint32_t, 256> targetBits{};
  };
  std::array<ChannelTable, 3> channels_{};  // red, green, blue
  std::uint32_t alwaysSet_ = 0;
};

// Writes the pixels of `from` within `area` (clipped to the image) into the same places
// of `to`, each through `conversion`, which must go from from.format to to.format. `to`
// must be at least as large as `from`.
void CopyArea(const Image& from, const PixelArea& area, const FormatConversion& conversion,
              PixelBuffer to);

// Like CopyArea, into a buffer of DeviceLength(from.width) x DeviceLength(from.height)
// device pixels: every device pixel whose logical pixel (LogicalPixelOf) lies within
// `area` takes that pixel's value through `conversion`, and no other is written. At a
// whole scale k each pixel of `from` becomes an exact k x k block; at a fractional one each
// device pixel is its nearest pixel of `from`. At scale 1 it is CopyArea.
void ScaledCopyArea(const Image& from, const PixelArea& area, const FormatConversion& conversion,
                    PixelBuffer to, Scale scale);

}  // namespace platform::raster
