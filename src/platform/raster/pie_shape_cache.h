// The rows of a pie's region, kept for the shapes drawn most recently. A frame draws the
// same few pies every time, only moved sideways, and finding a region's spans costs as
// much as filling them; since the exact tests depend only on where the pixels lie relative
// to the box, the spans of a shape found once serve it at every position.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/raster/image.h"
#include "platform/raster/pie_region.h"

namespace platform::raster {

// A pie's region independent of where it lies: the box's size and the radial points
// relative to its top-left corner.
struct PieShape {
  int width;
  int height;
  PixelPoint start;
  PixelPoint end;
  friend bool operator==(const PieShape&, const PieShape&) = default;
};

// Shapes wider or taller than this are not kept: their table would cost more memory than the
// few kilobytes a frame's pies need, and no frame draws them.
constexpr int MaxKeptPieSide = 2048;

// The shape of a pie whose box is normalised and not empty, if it is small enough to keep.
std::optional<PieShape> KeptShapeOf(PixelRect box, PixelPoint radialStart, PixelPoint radialEnd);

using PieShapeRowSpans = std::vector<pie_region::Spans>;

// The spans of each row of the shape, 0 to height - 1, in columns counted from the box's
// left edge. They stay valid for as long as the caller holds them.
std::shared_ptr<const PieShapeRowSpans> PieShapeRows(const PieShape& shape);

}  // namespace platform::raster
