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
  written_.push_back({first, end, y, y + 1});
}

void ChangeGatherer::FinishBand() {
  std::sort(written_.begin(), written_.end(),
            [](const Columns& a, const Columns& b) { return a.first < b.first; });
  std::vector<raster::PixelRect> band;
  for (const Columns& columns : written_) {
    if (!band.empty() && columns.first <= band.back().right + ColumnGap) {
      raster::PixelRect& joined = band.back();
      joined.right = std::max(joined.right, columns.end);
      joined.top = std::min(joined.top, columns.top);
      joined.bottom = std::max(joined.bottom, columns.bottom);
    } else {
      band.push_back({columns.first, columns.top, columns.end, columns.bottom});
    }
  }
  written_.clear();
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
  above_ = std::move(band);
}

void ChangeGatherer::MoveInto(raster::PixelArea& area) {
  FinishBand();
  gathered_.insert(gathered_.end(), above_.begin(), above_.end());
  for (const raster::PixelRect& rect : gathered_) area.Add(rect);
  above_.clear();
  gathered_.clear();
  band_ = -1;
}

}  // namespace platform::surface
