#include "platform/surface/change_gatherer.h"

#include <algorithm>

namespace platform::surface {

void ChangeGatherer::Written(int y, int first, int end) {
  if (first >= end) return;
  const int band = y / BandRows;
  if (band != band_) {
    FinishBand();
    band_ = band;
  }
  // The band's rectangles lie in order of their columns, each more than ColumnGap from
  // the next; the columns join every one that they come that close to, so that the band
  // ends with the rectangles that joining all its columns in order of their first
  // column would give, at the cost of a look along a handful of rectangles. A row's
  // columns come from left to right, so the look starts where the row's last one went.
  if (y != lookRow_) {
    lookRow_ = y;
    lookFrom_ = 0;
  }
  auto joined =
      std::find_if(bandRects_.begin() + static_cast<std::ptrdiff_t>(lookFrom_), bandRects_.end(),
                   [first](const auto& rect) { return first <= rect.right + ColumnGap; });
  lookFrom_ = static_cast<std::size_t>(joined - bandRects_.begin());
  raster::PixelRect grown{first, y, end, y + 1};
  auto past = joined;
  while (past != bandRects_.end() && past->left <= grown.right + ColumnGap) {
    grown.left = std::min(grown.left, past->left);
    grown.right = std::max(grown.right, past->right);
    grown.top = std::min(grown.top, past->top);
    grown.bottom = std::max(grown.bottom, past->bottom);
    ++past;
  }
  if (joined == past) {
    bandRects_.insert(joined, grown);
  } else {
    *joined = grown;
    bandRects_.erase(joined + 1, past);
  }
}

void ChangeGatherer::WrittenAgain(int y) {
  // The rectangles that the row before joined or made are those that end with it, since
  // rows come in order; each holds columns of that row and lies more than ColumnGap from
  // the others, so the same columns in the next row join it alone and take it one row
  // further down.
  for (raster::PixelRect& rect : bandRects_) {
    if (rect.bottom == y) rect.bottom = y + 1;
  }
  lookRow_ = y;
  lookFrom_ = 0;
}

void ChangeGatherer::FinishBand() {
  std::vector<raster::PixelRect>& band = bandRects_;
  // A rectangle with the columns of one just above it, that reaches down to it, goes on.
  for (raster::PixelRect& rect : band) {
    const auto above = std::find_if(above_.begin(), above_.end(), [&](const raster::PixelRect& a) {
      return a.left == rect.left && a.right == rect.right && a.bottom == rect.top;
    });
    if (above != above_.end()) {
      rect.top = above->top;
      above_.erase(above);
    }
  }
  gathered_.insert(gathered_.end(), above_.begin(), above_.end());
  // The band becomes the one above; both keep their room for the next frame.
  above_.swap(band);
  band.clear();
  lookRow_ = -1;
}

void ChangeGatherer::MoveInto(raster::PixelArea& area) {
  FinishBand();
  gathered_.insert(gathered_.end(), above_.begin(), above_.end());
  area.AddApart(gathered_);
  above_.clear();
  gathered_.clear();
  band_ = -1;
}

}  // namespace platform::surface
