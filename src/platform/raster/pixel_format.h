// How a 24-bit colour is packed into one pixel: the one description of a pixel format,
// both of the images the rasteriser draws into and of the screens they are shown on.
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

// A true-colour pixel format, described by the size of a pixel and the masks of its three
// channels, in any order: 32 bits with 8 bits a channel, which the rasteriser draws into;
// or a screen's 32 bits with 10 bits a channel, or 16 bits with fewer than 8 (5-6-5,
// 5-5-5), into which the rasteriser's pixels are converted on their way to the screen.
// Bits outside the channels are 0 in every pixel, except those of `alwaysSet`, which are 1
// in every pixel written: an opaque alpha channel where the screen reads one (a browser's
// canvas, a Wayland ARGB buffer) and padding that must be set.
struct PixelFormat {
  std::uint32_t redMask = 0x00FF0000;
  std::uint32_t greenMask = 0x0000FF00;
  std::uint32_t blueMask = 0x000000FF;
  int bitsPerPixel = 32;
  std::uint32_t alwaysSet = 0;  // never overlaps a channel's mask

  // Whether the rasteriser draws in this format itself: 32 bits with 8 bits a channel.
  bool DrawnDirectly() const;
  // The format the rasteriser draws in for a screen of this format: this one when it is
  // drawn into directly, else the default one, to convert from.
  PixelFormat DrawingFormat() const;
  // The pixel for a colour, each channel at the format's precision (see
  // ChannelAtPrecision), with the always-set bits.
  std::uint32_t Encode(COLORREF colour) const;
  // The colour of a pixel of a format of 8 bits a channel (the always-set bits are not
  // part of it).
  Rgb Decode(std::uint32_t pixel) const;
};

// An 8-bit channel value at the precision of a screen's channel of `bits` bits (1 to 16).
// A channel of fewer bits keeps the top ones; a deeper one takes the value that shows the
// same level, value x (2^bits - 1) / 255 rounded to nearest, so that reading it back at
// 8 bits gives the value again.
std::uint32_t ChannelAtPrecision(std::uint8_t value, int bits);

}  // namespace platform::raster
