// Filling a rectangle: the one primitive that every other shape reduces its spans to.
#include <algorithm>

#include "platform/raster/box_corners.h"
#include "platform/raster/raster.h"

namespace platform::raster {

void FillRect(Image& image, PixelRect rect, std::uint32_t pixel) {
  rect = OrderedCorners(rect);
  const int left = std::max(rect.left, 0);
  const int top = std::max(rect.top, 0);
  const int right = std::min(rect.right, image.width);
  const int bottom = std::min(rect.bottom, image.height);
  if (left >= right || top >= bottom) return;
  pixel |= image.format.alwaysSet;
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = image.Row(y);
    std::fill(row + left, row + right, pixel);
  }
}

}  // namespace platform::raster
