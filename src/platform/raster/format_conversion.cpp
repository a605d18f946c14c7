#include "platform/raster/format_conversion.h"

#include <bit>

namespace platform::raster {
namespace {

// Holds the tables apart from the conversion object, which the stores into the target
// could otherwise alias, so that the loop keeps them in registers.
struct Tables {
  const std::uint32_t* red;
  const std::uint32_t* green;
  const std::uint32_t* blue;
  int redShift;
  int greenShift;
  int blueShift;
  std::uint32_t alwaysSet;
};

template <typename TargetPixel>
void ConvertRect(const Image& from, const PixelRect& rect, const Tables& t, PixelBuffer to) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    const std::uint32_t* drawn = from.Row(y);
    auto* target = reinterpret_cast<TargetPixel*>(static_cast<char*>(to.data) +
                                                  static_cast<std::intptr_t>(y) * to.bytesPerRow);
    for (int x = rect.left; x < rect.right; ++x) {
      const std::uint32_t pixel = drawn[x];
      target[x] = static_cast<TargetPixel>(t.red[(pixel >> t.redShift) & 0xFF] |
                                           t.green[(pixel >> t.greenShift) & 0xFF] |
                                           t.blue[(pixel >> t.blueShift) & 0xFF] | t.alwaysSet);
    }
  }
}

}  // namespace

FormatConversion::FormatConversion(const PixelFormat& drawn, const PixelFormat& target)
    : alwaysSet_(target.alwaysSet) {
  const std::array<std::uint32_t, 3> drawnMasks{drawn.redMask, drawn.greenMask, drawn.blueMask};
  const std::array<std::uint32_t, 3> targetMasks{target.redMask, target.greenMask, target.blueMask};
  for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
    ChannelTable& table = channels_[channel];
    table.drawnShift = std::countr_zero(drawnMasks[channel]);
    if (targetMasks[channel] == 0) continue;  // a format without the channel
    const int bits = std::popcount(targetMasks[channel]);
    const int shift = std::countr_zero(targetMasks[channel]);
    for (unsigned value = 0; value < table.targetBits.size(); ++value) {
      table.targetBits[value] = ChannelAtPrecision(static_cast<std::uint8_t>(value), bits) << shift;
    }
  }
}

void CopyArea(const Image& from, const PixelArea& area, const FormatConversion& conversion,
              PixelBuffer to) {
  const auto& c = conversion.channels_;
  const Tables tables{c[0].targetBits.data(), c[1].targetBits.data(), c[2].targetBits.data(),
                      c[0].drawnShift,        c[1].drawnShift,        c[2].drawnShift,
                      conversion.alwaysSet_};
  const PixelArea clipped = area.ClippedTo(from.width, from.height);
  for (const PixelRect& rect : clipped.rects()) {
    if (to.format.bitsPerPixel == 16) {
      ConvertRect<std::uint16_t>(from, rect, tables, to);
    } else {
      ConvertRect<std::uint32_t>(from, rect, tables, to);
    }
  }
}

}  // namespace platform::raster
