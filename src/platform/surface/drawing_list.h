// The drawing operations of one buffered frame, in whole pixels, as the surface collects
// them until the frame is finished. Painting a list is idempotent: each operation sets its
// pixels to fixed colours, so painting the same list again over its own result changes
// nothing, and an image known to hold a list's result need not be painted again for it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/image.h"

namespace platform::surface {

struct DrawingOp {
  enum class Kind : std::uint8_t { Clear, Box, Pie };
  Kind kind;
  raster::PixelRect box{};  // also the whole image, for a clear
  raster::PixelPoint radialStart{};
  raster::PixelPoint radialEnd{};
  int penWidth = 1;
  std::uint32_t outline = 0;
  std::uint32_t fill = 0;

  friend bool operator==(const DrawingOp& a, const DrawingOp& b) {
    return a.kind == b.kind && a.box.left == b.box.left && a.box.top == b.box.top &&
           a.box.right == b.box.right && a.box.bottom == b.box.bottom &&
           a.radialStart == b.radialStart && a.radialEnd == b.radialEnd &&
           a.penWidth == b.penWidth && a.outline == b.outline && a.fill == b.fill;
  }
};

using DrawingList = std::vector<DrawingOp>;

// Paints the operations into the image, in order.
void PaintDrawingList(raster::Image& image, const DrawingList& list);

}  // namespace platform::surface
