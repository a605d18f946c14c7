#include "platform/surface/paint_changes.h"

#include <algorithm>

#include "platform/surface/change_gatherer.h"

namespace platform::surface {
namespace {

// Writes the runs of `after` except where `before` left the same value, tells the
// gatherer what it wrote, and keeps it in `written`.
void PaintRowChanges(std::uint32_t* row, int y, std::span<const Run> before,
                     std::span<const Run> after, ChangeGatherer& gatherer,
                     std::vector<Run>& written) {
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
        written.push_back({x, segmentEnd, run.pixel});
      }
      x = segmentEnd;
    }
  }
}

// Writes into row y what was written into the row above, whose runs before and after it
// has; the gatherer hears of the same columns.
void RepeatRowChanges(std::uint32_t* row, int y, const std::vector<Run>& written,
                      ChangeGatherer& gatherer) {
  if (written.empty()) return;
  for (const Run& segment : written)
    std::fill(row + segment.first, row + segment.end, segment.pixel);
  if (gatherer.ContinuesBand(y)) {
    gatherer.WrittenAgain(y);
  } else {
    for (const Run& segment : written) gatherer.Written(y, segment.first, segment.end);
  }
}

}  // namespace

bool ResolvedRows::Resolve(const DrawingList& list, int width, int height) {
  // Kept from frame to frame, so that its table keeps its room.
  static RowResolver resolver;
  runs_.clear();
  rows_.clear();
  coversEveryPixel_ = false;
  if (!resolver.Prepare(list)) return false;
  rows_.reserve(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    bool same = false;
    const RowRuns& runs = resolver.Row(y, width, &same);
    if (same && y > 0) {
      rows_.push_back(rows_.back());
      continue;
    }
    rows_.push_back({static_cast<std::uint32_t>(runs_.size()),
                     static_cast<std::uint32_t>(runs.end() - runs.begin())});
    runs_.insert(runs_.end(), runs.begin(), runs.end());
  }
  // Every operation sets its pixels over what the ones before left, so a clear of the
  // whole image leaves no pixel to it.
  coversEveryPixel_ = std::any_of(list.begin(), list.end(), [&](const DrawingOp& op) {
    return op.kind == DrawingOp::Kind::Clear && op.box.left <= 0 && op.box.top <= 0 &&
           op.box.right >= width && op.box.bottom >= height;
  });
  return true;
}

void PaintChanges(raster::Image& image, const ResolvedRows& before, const ResolvedRows& after,
                  raster::PixelArea& changed) {
  // Kept from frame to frame, so that their lists keep their room and a frame allocates
  // nothing for them; each frame leaves the gatherer empty.
  static ChangeGatherer gatherer;
  static std::vector<Run> written;  // what the last row resolved anew had written
  written.clear();
  const int height = std::min({image.height, before.height(), after.height()});
  for (int y = 0; y < height; ++y) {
    if (before.SameAsAbove(y) && after.SameAsAbove(y)) {
      RepeatRowChanges(image.Row(y), y, written, gatherer);
      continue;
    }
    written.clear();
    PaintRowChanges(image.Row(y), y, before.Row(y), after.Row(y), gatherer, written);
  }
  gatherer.MoveInto(changed);
}

void PaintRowsOver(raster::Image& image, const ResolvedRows& rows, const raster::PixelArea& area) {
  const raster::PixelRect bounds{0, 0, image.width, std::min(image.height, rows.height())};
  for (const raster::PixelRect& unclipped : area.rects()) {
    const raster::PixelRect rect = raster::Intersection(unclipped, bounds);
    if (raster::IsEmpty(rect)) continue;
    for (int y = rect.top; y < rect.bottom; ++y) {
      std::uint32_t* row = image.Row(y);
      for (const Run& run : rows.Row(y)) {
        const int first = std::max(run.first, rect.left);
        const int end = std::min(run.end, rect.right);
        if (first < end) std::fill(row + first, row + end, run.pixel);
      }
    }
  }
}

}  // namespace platform::surface
