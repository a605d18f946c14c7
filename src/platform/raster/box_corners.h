// A shape's box as the drawing operations give it, two corners in either order, made into
// the whole-pixel box that every shape is drawn over. The one place where a coordinate
// becomes a pixel and where a box's corners are put in order.
#pragma once

#include <utility>

#include "platform/raster/image.h"

namespace platform::raster {

// The nearest whole pixel, halves going to the even one (the rounding mode of the run).
// Values far outside any image, and NaN, are held within a range where pixel arithmetic
// cannot overflow; what they draw is off the image either way.
int NearestPixel(double value);

// The same columns and rows with left <= right and top <= bottom. Inline: every shape
// drawn starts with it.
inline PixelRect OrderedCorners(PixelRect box) {
  if (box.left > box.right) std::swap(box.left, box.right);
  if (box.top > box.bottom) std::swap(box.top, box.bottom);
  return box;
}

// The box with the corners (x1, y1) and (x2, y2): each coordinate converted by itself to
// the nearest whole pixel, then the corners put in order.
PixelRect PixelBoxOfCorners(double x1, double y1, double x2, double y2);

}  // namespace platform::raster
