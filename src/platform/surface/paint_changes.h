// Painting a drawing list over the result of another, touching only the pixels whose value
// changes. The image's memory may be shared with the display, which has just read it;
// writing a pixel there costs far more than working out whether it must be written.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/raster/image.h"
#include "platform/raster/pixel_area.h"
#include "platform/surface/drawing_list.h"
#include "platform/surface/row_runs.h"

namespace platform::surface {

// What a drawing list leaves in every row of an image, kept with the frame it describes so
// that the next frame is compared with it without resolving this one again.
class ResolvedRows {
 public:
  // None when the list cannot be resolved row by row (see RowResolver).
  static std::optional<ResolvedRows> Of(const DrawingList& list, int width, int height);
  int height() const { return static_cast<int>(rowStart_.size()) - 1; }
  std::span<const Run> Row(int y) const {
    return {runs_.data() + rowStart_[static_cast<std::size_t>(y)],
            runs_.data() + rowStart_[static_cast<std::size_t>(y) + 1]};
  }

 private:
  std::vector<Run> runs_;
  std::vector<std::size_t> rowStart_;  // where each row's runs begin, and the end
};

// The image holds what `before` left. Afterwards it holds what painting `after`'s list
// over it would have left; only the pixels that change are written, and `changed` gains
// an area that holds every one of them, in a few rectangles.
void PaintChanges(raster::Image& image, const ResolvedRows& before, const ResolvedRows& after,
                  raster::PixelArea& changed);

}  // namespace platform::surface
