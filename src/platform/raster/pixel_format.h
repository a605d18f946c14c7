// How a 24-bit colour is packed into one pixel of an image in the screen's format.
#pragma once

#include <cstdint>

#include "platform/platform_types.h"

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

}  // namespace platform::raster
