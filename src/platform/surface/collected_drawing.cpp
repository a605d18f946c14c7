#include "platform/surface/collected_drawing.h"

#include <utility>

namespace platform::surface {

void FinishCollectedDrawing(CollectedDrawing& drawing, raster::Image& image,
                            const std::function<void()>& beforeWriting) {
  FinishCollectedDrawing(drawing, image, [&](raster::PixelArea*) { beforeWriting(); });
}

void FinishCollectedDrawing(CollectedDrawing& drawing, raster::Image& image,
                            const std::function<void(raster::PixelArea* lacking)>& beforeWriting) {
  if (drawing.pending.empty()) return;
  // The program draws each frame whole, and every second frame of the slow phases is the
  // same as the one before.
  if (drawing.painted != drawing.pending) {
    const bool resolved = drawing.nextRows.Resolve(drawing.pending, image.width, image.height);
    const bool comparable = resolved && drawing.paintedRowsKnown;
    drawing.lacking.Clear();
    beforeWriting(comparable && drawing.nextRows.CoversEveryPixel() ? &drawing.lacking : nullptr);
    if (comparable) {
      // What the image lacks first, so that the comparison with `painted` then finds it
      // holding that frame everywhere it writes, or the new one.
      PaintRowsOver(image, drawing.nextRows, drawing.lacking);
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
