/*
 * Rounds floating-point coordinates to whole pixels, holding them to a bounded range before the
 * cast to int, and builds ordered boxes from them.
 */
#include "platform/raster/box_corners.h"

#include <cmath>

namespace platform::raster {
namespace {

// Two coordinates held to this range differ by at most 2^25, which fits an int.
constexpr double FarOutside = 1 << 24;

}  // namespace

int NearestPixel(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded > -FarOutside)) return static_cast<int>(-FarOutside);  // also NaN
  if (rounded > FarOutside) return static_cast<int>(FarOutside);
  return static_cast<int>(rounded);
}

PixelRect PixelBoxOfCorners(double x1, double y1, double x2, double y2) {
  return OrderedCorners({NearestPixel(x1), NearestPixel(y1), NearestPixel(x2), NearestPixel(y2)});
}

}  // namespace platform::raster
