#include "platform/surface/collected_drawing.h"

#include <utility>

#include "platform/surface/paint_changes.h"

namespace platform::surface {

void FinishCollectedDrawing(CollectedDrawing& drawing, raster::Image& image,
                            const std::function<void()>& beforeWriting) {
  if (drawing.pending.empty()) return;
  // The program draws each frame whole, and every second frame of the slow phases is the
  // same as the one before.
  if (drawing.painted != drawing.pending) {
    beforeWriting();
    if (!drawing.painted || !PaintChanges(image, *drawing.painted, drawing.pending)) {
      PaintDrawingList(image, drawing.pending);
    }
    drawing.painted = std::move(drawing.pending);
  }
  drawing.pending.clear();
}

}  // namespace platform::surface
