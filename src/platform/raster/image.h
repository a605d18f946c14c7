// A view of an off-screen image: rows of 32-bit pixels in the screen's format. The memory
// belongs to whoever made the image (a display backend, or a test).
#pragma once

#include <cstdint>

#include "platform/raster/pixel_format.h"

namespace platform::raster {

struct Image {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // pixels from the start of one row to the start of the next
  PixelFormat format;

  std::uint32_t* Row(int y) const { return pixels + static_cast<std::intptr_t>(y) * stride; }
  std::uint32_t At(int x, int y) const { return Row(y)[x]; }
};

// A rectangle of pixels: the columns left to right - 1 and the rows top to bottom - 1.
struct PixelRect {
  int left;
  int top;
  int right;
  int bottom;
};

struct PixelPoint {
  int x;
  int y;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

}  // namespace platform::raster
