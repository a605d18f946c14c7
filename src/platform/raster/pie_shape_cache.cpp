/*
 * Keeps the row spans of recently computed pies so that a pie drawn again at another position
 * needs no new search. KeptShapeOf reduces a box and its radial points to a position-free key, or
 * declines; PieShapeRows looks that key up in a fixed table and computes the spans on a miss.
 */
#include "platform/raster/pie_shape_cache.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::raster {
namespace {

// A frame draws four different pies; a few more slots keep two frame sizes apart.
constexpr std::size_t Slots = 8;

struct KeptShape {
  bool used = false;
  PieShape shape{};
  std::shared_ptr<const PieShapeRowSpans> rows;
};

std::array<KeptShape, Slots> kept;
std::size_t nextToReplace = 0;

std::shared_ptr<const PieShapeRowSpans> FindRows(const PieShape& shape) {
  // With the box at the origin and its sides at most MaxKeptPieSide (2048), every corner lies
  // within NarrowLimit (16384), which NarrowArithmetic requires.
  const PixelRect box{0, 0, shape.width, shape.height};
  const pie_region::PieRegion<pie_region::NarrowArithmetic> region(box, shape.start, shape.end);
  auto rows = std::make_shared<PieShapeRowSpans>();
  rows->reserve(static_cast<std::size_t>(shape.height));
  pie_region::Hint hint;
  for (int y = 0; y < shape.height; ++y) rows->push_back(region.Row(y, hint));
  return rows;
}

// A point relative to the box's top-left corner, if that fits the coordinates' range.
std::optional<PixelPoint> Relative(PixelPoint point, PixelRect box) {
  const std::int64_t x = std::int64_t{point.x} - box.left;
  const std::int64_t y = std::int64_t{point.y} - box.top;
  // The cast changes a value outside int: x = 2147483647 with left = -1 gives 2147483648, so there
  // is no key.
  if (x != static_cast<int>(x) || y != static_cast<int>(y)) return std::nullopt;
  return PixelPoint{static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace

std::optional<PieShape> KeptShapeOf(PixelRect box, PixelPoint radialStart, PixelPoint radialEnd) {
  const std::int64_t width = std::int64_t{box.right} - box.left;
  const std::int64_t height = std::int64_t{box.bottom} - box.top;
  if (width > MaxKeptPieSide || height > MaxKeptPieSide) return std::nullopt;
  const std::optional<PixelPoint> start = Relative(radialStart, box);
  const std::optional<PixelPoint> end = Relative(radialEnd, box);
  if (!start || !end) return std::nullopt;
  return PieShape{static_cast<int>(width), static_cast<int>(height), *start, *end};
}

std::shared_ptr<const PieShapeRowSpans> PieShapeRows(const PieShape& shape) {
  for (KeptShape& slot : kept) {
    if (slot.used && slot.shape == shape) return slot.rows;
  }
  // Slots are replaced in turn and a hit does not renew one, so the ninth distinct shape evicts
  // the first.
  KeptShape& slot = kept[nextToReplace];
  nextToReplace = (nextToReplace + 1) % Slots;
  slot.used = true;
  slot.shape = shape;
  // Callers still holding the replaced rows keep them alive through their own shared_ptr.
  slot.rows = FindRows(shape);
  return slot.rows;
}

}  // namespace platform::raster
