/*
 * Replays a frame's collected operations through the rasteriser in list order, so that where
 * shapes overlap, the later one's pixels remain.
 */
#include "platform/surface/drawing_list.h"

#include "platform/raster/raster.h"

namespace platform::surface {

void PaintDrawingList(raster::Image& image, const DrawingList& list) {
  for (const DrawingOp& op : list) {
    switch (op.kind) {
      case DrawingOp::Kind::Clear:
        // A clear carries its colour in `fill`; its outline and pen width are not read.
        raster::FillRect(image, op.box, op.fill);
        break;
      case DrawingOp::Kind::Box:
        raster::DrawBox(image, op.box, op.penWidth, op.outline, op.fill);
        break;
      case DrawingOp::Kind::Pie:
        raster::DrawPie(image, op.box, op.radialStart, op.radialEnd, op.penWidth, op.outline,
                        op.fill);
        break;
    }
  }
}

}  // namespace platform::surface
