// Painting a drawing list over the result of another, touching only the pixels whose value
// changes. The image's memory may be shared with the display, which has just read it;
// writing a pixel there costs far more than working out whether it must be written.
#pragma once

#include "platform/raster/image.h"
#include "platform/surface/drawing_list.h"

namespace platform::surface {

// The image holds what `before` painted. Afterwards it holds what painting `after` over
// it would have left. False, with nothing painted, when a list cannot be resolved row by
// row (see RowResolver); then the caller paints `after` whole.
bool PaintChanges(raster::Image& image, const DrawingList& before, const DrawingList& after);

}  // namespace platform::surface
