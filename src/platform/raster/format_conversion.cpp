/*
 * Converts drawn 32-bit pixels into a target buffer of 16 or 32 bits a pixel, at the same size or
 * enlarged by a scale. Constructing a FormatConversion works out one table per channel, indexed by
 * the drawn 8-bit value, so that converting a pixel takes three lookups and no arithmetic on
 * precision. ScaledCopyArea clips the area to the image, then picks the loop for the target's
 * pixel size and the scale; CopyArea goes through it with a default Scale.
 */
#include "platform/raster/format_conversion.h"

#include <bit>
#include <cstring>
#include <vector>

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

  template <typename TargetPixel>
  TargetPixel Convert(std::uint32_t pixel) const {
    // Each table entry already lies at its channel's place in the target pixel, so OR is enough to
    // join them. For a 16-bit target the cast keeps the low 16 bits.
    return static_cast<TargetPixel>(red[(pixel >> redShift) & 0xFF] |
                                    green[(pixel >> greenShift) & 0xFF] |
                                    blue[(pixel >> blueShift) & 0xFF] | alwaysSet);
  }
};

template <typename TargetPixel>
TargetPixel* TargetRow(PixelBuffer to, int y) {
  // The step is in bytes because a row may end in padding; adding to a TargetPixel pointer instead
  // would multiply it by the pixel size.
  return reinterpret_cast<TargetPixel*>(static_cast<char*>(to.data) +
                                        static_cast<std::intptr_t>(y) * to.bytesPerRow);
}

template <typename TargetPixel>
void ConvertRect(const Image& from, const PixelRect& rect, const Tables& t, PixelBuffer to) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    const std::uint32_t* drawn = from.Row(y);
    TargetPixel* target = TargetRow<TargetPixel>(to, y);
    for (int x = rect.left; x < rect.right; ++x) target[x] = t.Convert<TargetPixel>(drawn[x]);
  }
}

// Writes the device pixels that show `rect` of `from`. Each device row is converted once
// per row of `from`: the device rows after it that show the same row are copies of it.
template <typename TargetPixel>
void ConvertScaledRect(const Image& from, const PixelRect& rect, Scale scale, const Tables& t,
                       PixelBuffer to) {
  const PixelRect device = DeviceRectOf(rect, scale, from.width, from.height);
  if (IsEmpty(device)) return;
  std::vector<int> sourceColumn(static_cast<std::size_t>(device.right - device.left));
  for (int x = device.left; x < device.right; ++x) {
    // Worked out once for all rows of the rectangle: at a scale of 2, device columns 4 to 7 read
    // image columns 2, 2, 3, 3.
    sourceColumn[static_cast<std::size_t>(x - device.left)] = LogicalPixelOf(x, scale, from.width);
  }
  const std::size_t rowBytes = sourceColumn.size() * sizeof(TargetPixel);
  // Matches no row of the image, so the first device row is always converted and the copy from y -
  // 1 below never reads above this rectangle.
  int previousSourceRow = -1;
  for (int y = device.top; y < device.bottom; ++y) {
    const int sourceRow = LogicalPixelOf(y, scale, from.height);
    TargetPixel* target = TargetRow<TargetPixel>(to, y) + device.left;
    if (sourceRow == previousSourceRow) {
      std::memcpy(target, TargetRow<TargetPixel>(to, y - 1) + device.left, rowBytes);
      continue;
    }
    const std::uint32_t* drawn = from.Row(sourceRow);
    for (std::size_t i = 0; i < sourceColumn.size(); ++i) {
      target[i] = t.Convert<TargetPixel>(drawn[sourceColumn[i]]);
    }
    previousSourceRow = sourceRow;
  }
}

}  // namespace

FormatConversion::FormatConversion(const PixelFormat& drawn, const PixelFormat& target)
    : alwaysSet_(target.alwaysSet) {
  const std::array<std::uint32_t, 3> drawnMasks{drawn.redMask, drawn.greenMask, drawn.blueMask};
  const std::array<std::uint32_t, 3> targetMasks{target.redMask, target.greenMask, target.blueMask};
  for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
    ChannelTable& table = channels_[channel];
    // A drawn mask of 0x00FF0000 gives 16. Convert takes the 8 bits from there up, so drawn
    // channels must be 8 adjacent bits.
    table.drawnShift = std::countr_zero(drawnMasks[channel]);
    // An empty mask has 32 trailing zeros, too far to shift a 32-bit value.
    if (targetMasks[channel] == 0) continue;  // a format without the channel
    // A target mask of 0x07E0 gives 6 bits and a shift of 5; the count is the channel's width only
    // while the mask's bits are adjacent.
    const int bits = std::popcount(targetMasks[channel]);
    const int shift = std::countr_zero(targetMasks[channel]);
    for (unsigned value = 0; value < table.targetBits.size(); ++value) {
      table.targetBits[value] = ChannelAtPrecision(static_cast<std::uint8_t>(value), bits) << shift;
    }
  }
}

void CopyArea(const Image& from, const PixelArea& area, const FormatConversion& conversion,
              PixelBuffer to) {
  ScaledCopyArea(from, area, conversion, to, Scale{});
}

void ScaledCopyArea(const Image& from, const PixelArea& area, const FormatConversion& conversion,
                    PixelBuffer to, Scale scale) {
  const auto& c = conversion.channels_;
  const Tables tables{c[0].targetBits.data(), c[1].targetBits.data(), c[2].targetBits.data(),
                      c[0].drawnShift,        c[1].drawnShift,        c[2].drawnShift,
                      conversion.alwaysSet_};
  // The row loops do no bounds checks of their own and rely on this clipping.
  const PixelArea clipped = area.ClippedTo(from.width, from.height);
  // Any other depth is written as 32-bit pixels, so such a buffer needs 4 bytes for each.
  const bool sixteenBits = to.format.bitsPerPixel == 16;
  for (const PixelRect& rect : clipped.rects()) {
    if (scale.IsOne()) {
      if (sixteenBits) {
        ConvertRect<std::uint16_t>(from, rect, tables, to);
      } else {
        ConvertRect<std::uint32_t>(from, rect, tables, to);
      }
    } else if (sixteenBits) {
      ConvertScaledRect<std::uint16_t>(from, rect, scale, tables, to);
    } else {
      ConvertScaledRect<std::uint32_t>(from, rect, scale, tables, to);
    }
  }
}

}  // namespace platform::raster
