// The one place that decides whether the screen's default visual can be drawn into, and
// how its pixels are laid out.
#pragma once

#include <X11/Xlib.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/api/platform_types.h"
#include "platform/raster/pixel_format.h"

namespace platform::display::x11 {

// The pixels of a true-colour screen, with the channels in any order: 32 bits with 8 bits
// a channel, which the rasteriser draws into directly; or 32 bits with 10 bits a channel,
// or 16 bits with fewer than 8 (5-6-5, 5-5-5), into which each frame is converted from a
// 32-bit image on its way to the screen.
struct ScreenFormat {
  int bitsPerPixel = 32;
  std::uint32_t redMask = 0x00FF0000;
  std::uint32_t greenMask = 0x0000FF00;
  std::uint32_t blueMask = 0x000000FF;

  bool DrawnDirectly() const {
    return bitsPerPixel == 32 && std::popcount(redMask) == 8 && std::popcount(greenMask) == 8 &&
           std::popcount(blueMask) == 8;
  }
  // The format the rasteriser draws in: the screen's own when it is drawn into directly,
  // else a 32-bit one to convert from.
  raster::PixelFormat DrawingFormat() const;
  // The screen's pixel for a colour, each channel at the screen's precision (see
  // raster::ChannelAtPrecision).
  std::uint32_t Encode(COLORREF colour) const;
};

// The format of the screen's default visual. None if the program cannot draw on it, and
// *reason says which visual it is and what it lacks.
std::optional<ScreenFormat> DefaultScreenFormat(Display* display, std::string* reason);

}  // namespace platform::display::x11
