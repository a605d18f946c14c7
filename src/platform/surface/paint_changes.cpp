#include "platform/surface/paint_changes.h"

#include <algorithm>

#include "platform/surface/change_gatherer.h"

namespace platform::surface {
namespace {

// Writes the runs of `after` except where `before` left the same value, and tells the
// gatherer what it wrote.
void PaintRowChanges(std::uint32_t* row, int y, std::span<const Run> before,
                     std::span<const Run> after, ChangeGatherer& gatherer) {
  auto old = before.begin();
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
      if (!same) {
        std::fill(row + x, row + segmentEnd, run.pixel);
        gatherer.Written(y, x, segmentEnd);
      }
      x = segmentEnd;
    }
  }
}

}  // namespace

std::optional<ResolvedRows> ResolvedRows::Of(const DrawingList& list, int width, int height) {
  std::optional<RowResolver> resolver = RowResolver::For(list);
  if (!resolver) return std::nullopt;
  ResolvedRows rows;
  rows.rowStart_.reserve(static_cast<std::size_t>(height) + 1);
  // A frame's rows hold a handful of runs each; room for that spares regrowing per frame.
  rows.runs_.reserve(static_cast<std::size_t>(height) * 8);
  for (int y = 0; y < height; ++y) {
    rows.rowStart_.push_back(rows.runs_.size());
    const RowRuns& runs = resolver->Row(y, width);
    rows.runs_.insert(rows.runs_.end(), runs.begin(), runs.end());
  }
  rows.rowStart_.push_back(rows.runs_.size());
  return rows;
}

void PaintChanges(raster::Image& image, const ResolvedRows& before, const ResolvedRows& after,
                  raster::PixelArea& changed) {
  // Kept from frame to frame, so that its lists keep their room and a frame allocates
  // nothing for them; each frame leaves it empty.
  static ChangeGatherer gatherer;
  const int height = std::min({image.height, before.height(), after.height()});
  for (int y = 0; y < height; ++y) {
    PaintRowChanges(image.Row(y), y, before.Row(y), after.Row(y), gatherer);
  }
  gatherer.MoveInto(changed);
}

}  // namespace platform::surface
