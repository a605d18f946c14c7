// Gathers the pixels a frame wrote, row by row, into a few rectangles for the display to
// copy. A frame's changes are the edges of its shapes, moved by a pixel or two: a few
// short runs in each row, lining up from row to row into thin upright strips and curves.
// The rows are taken in bands of a few dozen; in each band the columns written in any of
// its rows, joined where they lie close together, make one rectangle each, as tall as the
// rows that were written. A strip then stays one rectangle down all the bands it crosses,
// and a curve becomes a rectangle in each band, never its whole bounding box.
#pragma once

#include <vector>

#include "platform/raster/pixel_area.h"

namespace platform::surface {

class ChangeGatherer {
 public:
  // Rows taken together; more make fewer rectangles, fewer send fewer unchanged pixels.
  static constexpr int BandRows = 32;
  // Columns written this close together in a band are sent as one: a rectangle costs
  // the display more than a few pixels more of one.
  static constexpr int ColumnGap = 16;

  // Columns first..end-1 of row y were written. Rows come in order, top to bottom.
  void Written(int y, int first, int end);
  // Whether row y lies in the band of the row written last.
  bool ContinuesBand(int y) const { return y / BandRows == band_; }
  // Row y was written in just the columns of the row written last, y - 1, which lies in
  // the same band: the same as telling each of them again, at the cost of a look along
  // the band's rectangles.
  void WrittenAgain(int y);
  // Adds the rectangles gathered so far to the area, and starts afresh.
  void MoveInto(raster::PixelArea& area);

 private:
  void FinishBand();

  int band_ = -1;
  std::vector<raster::PixelRect> bandRects_;  // the current band's, in order of columns
  int lookRow_ = -1;                          // the row written last
  std::size_t lookFrom_ = 0;                  // where its last columns went
  std::vector<raster::PixelRect> above_;      // the band before's, which this one may continue
  std::vector<raster::PixelRect> gathered_;
};

}  // namespace platform::surface
