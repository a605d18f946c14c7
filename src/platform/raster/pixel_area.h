// An area of an image as a few rectangles that do not overlap: what has to reach the
// screen again (the pixels a frame changed, the part of a window the display lost). It
// covers exactly what was added until it holds MostRectangles; from then on each one more
// is merged into the one it enlarges least, since every rectangle costs the display a
// request of its own. It never covers less than was added.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/image.h"

namespace platform::raster {

// Whether the rectangle holds no pixel.
bool IsEmpty(const PixelRect& rect);
// The pixels two rectangles share; empty if none.
PixelRect Intersection(const PixelRect& a, const PixelRect& b);

class PixelArea {
 public:
  static constexpr int MostRectangles = 64;

  // All of a width x height image.
  static PixelArea Whole(int width, int height);

  // Adds the rectangle; an empty one adds nothing.
  void Add(const PixelRect& rect);
  // Adds rectangles that do not overlap one another: the same as adding each in turn,
  // without comparing each with all the others when the area is empty.
  void AddApart(const std::vector<PixelRect>& rects);
  void Clear() { rects_.clear(); }
  bool empty() const { return rects_.empty(); }
  // Not overlapping one another, none of them empty.
  const std::vector<PixelRect>& rects() const { return rects_; }
  // The part of the area within a width x height image.
  PixelArea ClippedTo(int width, int height) const;
  // The part within `bounds`, moved so that bounds' top-left corner is the origin.
  PixelArea Within(const PixelRect& bounds) const;
  // How many pixels the rectangles hold together.
  std::int64_t Pixels() const;

 private:
  void MergeIn(const PixelRect& rect);

  std::vector<PixelRect> rects_;
};

}  // namespace platform::raster
