#include "platform/raster/pixel_area.h"

#include <algorithm>
#include <limits>

namespace platform::raster {

bool IsEmpty(const PixelRect& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

namespace {

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
  return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
         inner.bottom <= outer.bottom;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

std::int64_t AreaOf(const PixelRect& r) {
  return std::int64_t{r.right - r.left} * (r.bottom - r.top);
}

}  // namespace

PixelArea PixelArea::Whole(int width, int height) {
  PixelArea area;
  area.Add(PixelRect{0, 0, width, height});
  return area;
}

void PixelArea::Add(const PixelRect& rect) {
  if (IsEmpty(rect)) return;
  // The rectangles never overlap, so that no pixel is sent twice: of a rectangle that
  // overlaps another, only the parts around that one are added.
  for (const PixelRect& kept : rects_) {
    if (Contains(kept, rect)) return;
  }
  // What it covers whole gives way to it, so that a large rectangle over many small ones
  // (an exposure of the whole window) stays one.
  std::erase_if(rects_, [&](const PixelRect& kept) { return Contains(rect, kept); });
  for (const PixelRect& kept : rects_) {
    if (!Overlap(kept, rect)) continue;
    const PixelRect other = kept;  // the adds below change the vector
    const int top = std::max(rect.top, other.top);
    const int bottom = std::min(rect.bottom, other.bottom);
    Add(PixelRect{rect.left, rect.top, rect.right, top});
    Add(PixelRect{rect.left, bottom, rect.right, rect.bottom});
    Add(PixelRect{rect.left, top, other.left, bottom});
    Add(PixelRect{other.right, top, rect.right, bottom});
    return;
  }
  if (rects_.size() < MostRectangles) {
    rects_.push_back(rect);
    return;
  }
  MergeIn(rect);
}

void PixelArea::AddApart(const std::vector<PixelRect>& rects) {
  // Into an empty area, rectangles that overlap none of the others are kept as they are
  // while there is room for them all.
  if (rects_.empty() && rects.size() <= MostRectangles) {
    for (const PixelRect& rect : rects) {
      if (!IsEmpty(rect)) rects_.push_back(rect);
    }
    return;
  }
  for (const PixelRect& rect : rects) Add(rect);
}

void PixelArea::MergeIn(const PixelRect& rect) {
  // Into the rectangle that grows least by it; the result takes in whatever it overlaps.
  std::size_t best = 0;
  std::int64_t leastGrowth = std::numeric_limits<std::int64_t>::max();
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    const std::int64_t growth = AreaOf(Union(rects_[i], rect)) - AreaOf(rects_[i]);
    if (growth < leastGrowth) {
      leastGrowth = growth;
      best = i;
    }
  }
  PixelRect grown = Union(rects_[best], rect);
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best));
  for (bool tookIn = true; tookIn;) {
    tookIn = false;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
      if (Overlap(rects_[i], grown)) {
        grown = Union(rects_[i], grown);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        tookIn = true;
        break;
      }
    }
  }
  rects_.push_back(grown);
}

PixelArea PixelArea::ClippedTo(int width, int height) const {
  return Within(PixelRect{0, 0, width, height});
}

PixelArea PixelArea::Within(const PixelRect& bounds) const {
  PixelArea inside;
  for (const PixelRect& rect : rects_) {
    const PixelRect part = Intersection(rect, bounds);
    if (IsEmpty(part)) continue;
    // Parts of rectangles that do not overlap do not overlap either.
    inside.rects_.push_back({part.left - bounds.left, part.top - bounds.top,
                             part.right - bounds.left, part.bottom - bounds.top});
  }
  return inside;
}

std::int64_t PixelArea::Pixels() const {
  std::int64_t pixels = 0;
  for (const PixelRect& rect : rects_) pixels += AreaOf(rect);
  return pixels;
}

}  // namespace platform::raster
