#include "platform/surface/paint_changes.h"

#include <algorithm>

#include "platform/surface/row_runs.h"

namespace platform::surface {
namespace {

// Writes the runs of `after` except where `before` left the same value.
void PaintRowChanges(std::uint32_t* row, const RowRuns& before, const RowRuns& after) {
  const Run* old = before.begin();
  for (const Run& run : after) {
    int x = run.first;
    while (x < run.end) {
      while (old != before.end() && old->end <= x) ++old;
      int segmentEnd = run.end;
      bool same = false;
      if (old != before.end()) {
        if (old->first <= x) {
          segmentEnd = std::min(segmentEnd, old->end);
          same = old->pixel == run.pixel;
        } else {
          segmentEnd = std::min(segmentEnd, old->first);
        }
      }
      if (!same) std::fill(row + x, row + segmentEnd, run.pixel);
      x = segmentEnd;
    }
  }
}

}  // namespace

bool PaintChanges(raster::Image& image, const DrawingList& before, const DrawingList& after) {
  std::optional<RowResolver> was = RowResolver::For(before);
  if (!was) return false;
  std::optional<RowResolver> will = RowResolver::For(after);
  if (!will) return false;
  for (int y = 0; y < image.height; ++y) {
    PaintRowChanges(image.Row(y), was->Row(y, image.width), will->Row(y, image.width));
  }
  return true;
}

}  // namespace platform::surface
