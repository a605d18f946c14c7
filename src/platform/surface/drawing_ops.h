// The drawing-surface toolkit's operations as the surface collects them: coordinates are
// converted one by one to the nearest whole pixel, halves going to the even one, the box's
// corners then put in order (see box_corners.h), and colours to the image's pixel format. Shared by
// the toolkit of every platform, so that a frame is the same pixel for pixel wherever it is drawn.
#pragma once

#include "platform/api/platform_types.h"
#include "platform/raster/image.h"
#include "platform/surface/drawing_list.h"

namespace platform::surface {

// The outline width that SetPenWidth selects: whole pixels, at least one.
int PenWidthOf(float width);

DrawingOp ClearOp(const raster::Image& image, COLORREF colour);
DrawingOp BoxOp(const raster::Image& image, float x1, float y1, float x2, float y2, int penWidth,
                COLORREF outline, COLORREF fill);
DrawingOp PieOp(const raster::Image& image, float x1, float y1, float x2, float y2,
                float startAngle, float endAngle, int penWidth, COLORREF outline, COLORREF fill);

}  // namespace platform::surface
