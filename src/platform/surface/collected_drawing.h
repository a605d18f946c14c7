// A surface's drawing, collected until its frame is finished: the operations not yet
// painted into the image, and the last list that was. Shared by the drawing-surface
// toolkit of every platform.
#pragma once

#include <functional>
#include <optional>

#include "platform/raster/image.h"
#include "platform/raster/pixel_area.h"
#include "platform/surface/drawing_list.h"
#include "platform/surface/paint_changes.h"

namespace platform::surface {

struct CollectedDrawing {
  DrawingList pending;
  std::optional<DrawingList> painted;
  ResolvedRows paintedRows;  // what `painted` left, row by row, if paintedRowsKnown
  bool paintedRowsKnown = false;
  ResolvedRows nextRows;  // the room the next frame's rows are resolved into
  // The pixels painted since the image last went to the screen: what the next present
  // has to send.
  raster::PixelArea unshown;
  // What the image said it lacks of what `painted` left, while a frame is painted; kept
  // here so that its room stays from frame to frame.
  raster::PixelArea lacking;
};

// Paints the pending operations into the image, which holds what `painted` left. A frame
// the same as the one before touches no pixel (the image already holds it); otherwise
// only the pixels that differ from it are written, and `unshown` gains them. The first
// frame, and one that cannot be compared row by row, is painted whole. `beforeWriting`
// runs first whenever pixels are to be written: the display may still be reading the
// image.
void FinishCollectedDrawing(CollectedDrawing& drawing, raster::Image& image,
                            const std::function<void()>& beforeWriting);
// The same, for an image that may be able to leave out parts of what `painted` left (an
// image moved into another buffer of the display, which holds an older frame there).
// Where the new list can be painted row by row and covers every pixel, `beforeWriting` is
// given an area and may add those parts to it instead of bringing them up to date; they
// are then written whole from the new list, besides the pixels that differ from
// `painted`. Otherwise it is given nullptr and leaves the image whole. `unshown` gains only
// the pixels that differ from `painted`, as the picture shown differs from the new one
// there alone.
void FinishCollectedDrawing(CollectedDrawing& drawing, raster::Image& image,
                            const std::function<void(raster::PixelArea* lacking)>& beforeWriting);

}  // namespace platform::surface
