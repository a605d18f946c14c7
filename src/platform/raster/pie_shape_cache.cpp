#include "platform/raster/pie_shape_cache.h"

#include <array>
#include <cstddef>

namespace platform::raster {
namespace {

// A frame draws four different pies; a few more slots keep two frame sizes apart.
constexpr std::size_t Slots = 8;

struct KeptShape {
  bool used = false;
  PieShape shape{};
  std::vector<pie_region::Spans> rows;
};

std::array<KeptShape, Slots> kept;
std::size_t nextToReplace = 0;

void FindRows(const PieShape& shape, std::vector<pie_region::Spans>* rows) {
  const PixelRect box{0, 0, shape.width, shape.height};
  const pie_region::PieRegion<pie_region::NarrowArithmetic> region(box, shape.start, shape.end);
  rows->clear();
  rows->reserve(static_cast<std::size_t>(shape.height));
  pie_region::Hint hint;
  for (int y = 0; y < shape.height; ++y) rows->push_back(region.Row(y, &hint));
}

}  // namespace

const std::vector<pie_region::Spans>& PieShapeRows(const PieShape& shape) {
  for (KeptShape& slot : kept) {
    if (slot.used && slot.shape == shape) return slot.rows;
  }
  KeptShape& slot = kept[nextToReplace];
  nextToReplace = (nextToReplace + 1) % Slots;
  slot.used = true;
  slot.shape = shape;
  FindRows(shape, &slot.rows);
  return slot.rows;
}

}  // namespace platform::raster
