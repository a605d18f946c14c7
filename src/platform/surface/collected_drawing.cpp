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
    std::optional<ResolvedRows> rows = ResolvedRows::Of(drawing.pending, image.width, image.height);
    if (rows && drawing.paintedRows) {
      PaintChanges(image, *drawing.paintedRows, *rows, drawing.unshown);
    } else {
      PaintDrawingList(image, drawing.pending);
      drawing.unshown.Add(raster::PixelRect{0, 0, image.width, image.height});
    }
    drawing.paintedRows = std::move(rows);
    drawing.painted = std::move(drawing.pending);
  }
  drawing.pending.clear();
}

}  // namespace platform::surface
