#include "platform/surface/drawing_ops.h"

#include <cmath>

namespace platform::surface {
namespace {

// How far out the radial points of a pie lie: far enough that their rounding to whole
// pixels tilts the pie's straight edges by a negligible amount.
constexpr double RadialDistance = 5000.0;

// Coordinates far outside any image are held within a range where pixel arithmetic
// cannot overflow; what they draw is off the image either way.
constexpr double FarOutside = 1 << 24;

// The nearest whole pixel, halves going to the even one (the rounding mode of the run).
int ToPixel(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded > -FarOutside)) return static_cast<int>(-FarOutside);  // also NaN
  if (rounded > FarOutside) return static_cast<int>(FarOutside);
  return static_cast<int>(rounded);
}

raster::PixelRect PixelBox(float x1, float y1, float x2, float y2) {
  return {ToPixel(x1), ToPixel(y1), ToPixel(x2), ToPixel(y2)};
}

}  // namespace

int PenWidthOf(float width) {
  return ToPixel(width) < 1 ? 1 : ToPixel(width);
}

DrawingOp ClearOp(const raster::Image& image, COLORREF colour) {
  return {DrawingOp::Kind::Clear,     {0, 0, image.width, image.height}, {}, {}, 1, 0,
          image.format.Encode(colour)};
}

DrawingOp BoxOp(const raster::Image& image, float x1, float y1, float x2, float y2, int penWidth,
                COLORREF outline, COLORREF fill) {
  return {DrawingOp::Kind::Box,         PixelBox(x1, y1, x2, y2), {}, {}, penWidth,
          image.format.Encode(outline), image.format.Encode(fill)};
}

DrawingOp PieOp(const raster::Image& image, float x1, float y1, float x2, float y2,
                float startAngle, float endAngle, int penWidth, COLORREF outline, COLORREF fill) {
  const raster::PixelRect box = PixelBox(x1, y1, x2, y2);
  // The radial points are taken from a centre half a pixel right of and below the box's
  // middle, far out along each angle.
  const double centreX = (box.left + box.right + 1) / 2.0;
  const double centreY = (box.top + box.bottom + 1) / 2.0;
  const auto radialPoint = [&](float angle) {
    const double a = angle;
    return raster::PixelPoint{ToPixel(centreX + RadialDistance * std::cos(a)),
                              ToPixel(centreY - RadialDistance * std::sin(a))};
  };
  return {DrawingOp::Kind::Pie,     box,      radialPoint(startAngle),
          radialPoint(endAngle),    penWidth, image.format.Encode(outline),
          image.format.Encode(fill)};
}

}  // namespace platform::surface
