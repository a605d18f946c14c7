// How a 24-bit colour is packed into one pixel of an image in the screen's format.
#pragma once

#include <cstdint>

#include "platform/api/platform_types.h"

namespace platform::raster {

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A true-colour pixel format of 32 bits per pixel, described by the masks of its three
// channels. Each channel holds 8 bits (a 24-bit visual).
struct PixelFormat {
  std::uint32_t redMask = 0x00FF0000;
  std::uint32_t greenMask = 0x0000FF00;
  std::uint32_t blueMask = 0x000000FF;

  std::uint32_t Encode(COLORREF colour) const;
  Rgb Decode(std::uint32_t pixel) const;
};

// An 8-bit channel value at the precision of a screen's channel of `bits` bits (1 to 16).
// A channel of fewer bits keeps the top ones; a deeper one takes the value that shows the
// same level, value x (2^bits - 1) / 255 rounded to nearest, so that reading it back at
// 8 bits gives the value again.
std::uint32_t ChannelAtPrecision(std::uint8_t value, int bits);

}  // namespace platform::raster
