#include "platform/surface/collected_drawing.h"

#include <utility>

namespace platform::surface {

void FinishCollectedDrawing(CollectedDrawing& drawing, raster::Image& image,
                            const std::function<void()>& beforeWriting) {
  if (drawing.pending.empty()) return;
  // The program draws each frame whole, and every second frame of the slow phases is the
  // same as the one before.
  if (drawing.painted != drawing.pending) {
    beforeWriting();
    const bool resolved = drawing.nextRows.Resolve(drawing.pending, image.width, image.height);
    if (resolved && drawing.paintedRowsKnown) {
      PaintChanges(image, drawing.paintedRows, drawing.nextRows, drawing.unshown);
    } else {
      PaintDrawingList(image, drawing.pending);
      drawing.unshown.Add(raster::PixelRect{0, 0, image.width, image.height});
    }
    // The rows and the list change places with those before, so that each keeps its room.
    std::swap(drawing.paintedRows, drawing.nextRows);
    drawing.paintedRowsKnown = resolved;
    if (drawing.painted) {
      std::swap(*drawing.painted, drawing.pending);
    } else {
      drawing.painted = std::move(drawing.pending);
    }
  }
  drawing.pending.clear();
}

}  // namespace platform::surface
