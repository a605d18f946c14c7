// Painting a drawing list over the result of another, touching only the pixels whose value
// changes. The image's memory may be shared with the display, which has just read it;
// writing a pixel there costs far more than working out whether it must be written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/raster/image.h"
#include "platform/raster/pixel_area.h"
#include "platform/surface/drawing_list.h"
#include "platform/surface/row_runs.h"

namespace platform::surface {

// What a drawing list leaves in every row of an image, kept with the frame it describes so
// that the next frame is compared with it without resolving this one again. A row found
// to hold the runs of the row above shares them, and says so.
class ResolvedRows {
 public:
  // Resolves the list into these rows, keeping their room from frame to frame. False when
  // the list cannot be resolved row by row (see RowResolver); the rows then hold nothing.
  bool Resolve(const DrawingList& list, int width, int height);
  int height() const { return static_cast<int>(rows_.size()); }
  // Whether the runs of every row cover it from its first column to its last (the list
  // clears the whole image), so that painting them leaves nothing of what the image held
  // before.
  bool CoversEveryPixel() const { return coversEveryPixel_; }
  std::span<const Run> Row(int y) const {
    const Range& row = rows_[static_cast<std::size_t>(y)];
    return {runs_.data() + row.first, row.count};
  }
  // Whether row y was resolved as the very runs of row y - 1. Rows that are alike
  // without having been found so may say no.
  bool SameAsAbove(int y) const {
    if (y <= 0) return false;
    const Range& row = rows_[static_cast<std::size_t>(y)];
    const Range& above = rows_[static_cast<std::size_t>(y) - 1];
    // A row of no runs begins where the next row's runs do.
    return row.first == above.first && row.count == above.count;
  }

 private:
  struct Range {
    std::uint32_t first;  // where the row's runs begin in runs_
    std::uint32_t count;
  };
  std::vector<Run> runs_;
  std::vector<Range> rows_;
  bool coversEveryPixel_ = false;
};

// The image holds what `before` left. Afterwards it holds what painting `after`'s list
// over it would have left; only the pixels that change are written, and `changed` gains
// an area that holds every one of them, in a few rectangles. A row that holds the runs of
// the row above in both costs only the writing of the pixels it changes.
void PaintChanges(raster::Image& image, const ResolvedRows& before, const ResolvedRows& after,
                  raster::PixelArea& changed);

// Writes the runs of `rows` over every pixel of `area`, whatever the image held there.
void PaintRowsOver(raster::Image& image, const ResolvedRows& rows, const raster::PixelArea& area);

}  // namespace platform::surface
