#include "platform/raster/pixel_format.h"

#include <bit>

namespace platform::raster {
namespace {

// The 8-bit channel value at the channel's precision, placed in its mask.
std::uint32_t Place(unsigned value, std::uint32_t mask) {
  return ChannelAtPrecision(static_cast<std::uint8_t>(value), std::popcount(mask))
         << std::countr_zero(mask);
}

std::uint8_t Take(std::uint32_t pixel, std::uint32_t mask) {
  return static_cast<std::uint8_t>((pixel & mask) >> std::countr_zero(mask));
}

}  // namespace

bool PixelFormat::DrawnDirectly() const {
  return bitsPerPixel == 32 && std::popcount(redMask) == 8 && std::popcount(greenMask) == 8 &&
         std::popcount(blueMask) == 8;
}

PixelFormat PixelFormat::DrawingFormat() const {
  return DrawnDirectly() ? *this : PixelFormat{};
}

std::uint32_t PixelFormat::Encode(COLORREF colour) const {
  return Place(GetRValue(colour), redMask) | Place(GetGValue(colour), greenMask) |
         Place(GetBValue(colour), blueMask) | alwaysSet;
}

Rgb PixelFormat::Decode(std::uint32_t pixel) const {
  return Rgb{Take(pixel, redMask), Take(pixel, greenMask), Take(pixel, blueMask)};
}

std::uint32_t ChannelAtPrecision(std::uint8_t value, int bits) {
  if (bits <= 8) return static_cast<std::uint32_t>(value) >> (8 - bits);
  const std::uint32_t top = (1u << bits) - 1;
  // 255 is odd, so no value lies exactly halfway between two levels.
  return (value * top + 127) / 255;
}

}  // namespace platform::raster
