#include "platform/surface/drawing_ops.h"

#include <cmath>

#include "platform/raster/box_corners.h"

namespace platform::surface {
namespace {

using raster::NearestPixel;

// How far out the radial points of a pie lie: far enough that their rounding to whole
// pixels tilts the pie's straight edges by a negligible amount.
constexpr double RadialDistance = 5000.0;

}  // namespace

int PenWidthOf(float width) {
  return NearestPixel(width) < 1 ? 1 : NearestPixel(width);
}

DrawingOp ClearOp(const raster::Image& image, COLORREF colour) {
  return {DrawingOp::Kind::Clear,     {0, 0, image.width, image.height}, {}, {}, 1, 0,
          image.format.Encode(colour)};
}

DrawingOp BoxOp(const raster::Image& image, float x1, float y1, float x2, float y2, int penWidth,
                COLORREF outline, COLORREF fill) {
  return {DrawingOp::Kind::Box,
          raster::PixelBoxOfCorners(x1, y1, x2, y2),
          {},
          {},
          penWidth,
          image.format.Encode(outline),
          image.format.Encode(fill)};
}

DrawingOp PieOp(const raster::Image& image, float x1, float y1, float x2, float y2,
                float startAngle, float endAngle, int penWidth, COLORREF outline, COLORREF fill) {
  const raster::PixelRect box = raster::PixelBoxOfCorners(x1, y1, x2, y2);
  // The radial points are taken from a centre half a pixel right of and below the box's
  // middle, far out along each angle.
  const double centreX = (box.left + box.right + 1) / 2.0;
  const double centreY = (box.top + box.bottom + 1) / 2.0;
  const auto radialPoint = [&](float angle) {
    const double a = angle;
    return raster::PixelPoint{NearestPixel(centreX + RadialDistance * std::cos(a)),
                              NearestPixel(centreY - RadialDistance * std::sin(a))};
  };
  return {DrawingOp::Kind::Pie,     box,      radialPoint(startAngle),
          radialPoint(endAngle),    penWidth, image.format.Encode(outline),
          image.format.Encode(fill)};
}

}  // namespace platform::surface
