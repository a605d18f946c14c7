// A pie segment: its region is found span by span (see pie_region.h) and painted row by
// row. Without an outline every span is one tight fill; with one, each pixel of a span
// also looks at how far it lies from the ends of its row's and its column's spans.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/raster/box_corners.h"
#include "platform/raster/pie_region.h"
#include "platform/raster/pie_shape_cache.h"
#include "platform/raster/raster.h"

namespace platform::raster {
namespace {

using pie_region::Span;
using pie_region::Spans;

// The part of the image that the shape can touch: columns left..right-1, rows top..bottom-1.
struct Window {
  int left;
  int top;
  int right;
  int bottom;
  Span Clip(Span s) const { return pie_region::Intersect(s, {left, std::int64_t{right} - 1}); }
};

template <typename Region>
void FillRegion(Image& image, const Region& region, const Window& window, std::uint32_t fill) {
  pie_region::Hint hint;
  for (int y = window.top; y < window.bottom; ++y) {
    std::uint32_t* row = image.Row(y);
    for (const Span& span : region.Row(y, hint)) {
      const Span visible = window.Clip(span);
      if (!visible.Empty()) std::fill(row + visible.first, row + visible.last + 1, fill);
    }
  }
}

// The same fill from the spans kept for the pie's shape, moved to where the box lies.
void FillKeptShape(Image& image, const std::vector<Spans>& rows, PixelRect box,
                   const Window& window, std::uint32_t fill) {
  for (int y = window.top; y < window.bottom; ++y) {
    std::uint32_t* row = image.Row(y);
    for (const Span& relative : rows[static_cast<std::size_t>(y - box.top)]) {
      const Span visible = window.Clip({relative.first + box.left, relative.last + box.left});
      if (!visible.Empty()) std::fill(row + visible.first, row + visible.last + 1, fill);
    }
  }
}

// A pixel at index t of a span lies within pen of the region's border along that line
// when the pixel just beyond either end of the span is at most pen away.
bool NearEnd(const Span& span, std::int64_t t, std::int64_t pen) {
  return t - span.first < pen || span.last - t < pen;
}

bool NearColumnBorder(const Spans& column, std::int64_t y, std::int64_t pen) {
  for (const Span& span : column) {
    if (span.first <= y && y <= span.last) return NearEnd(span, y, pen);
  }
  return true;  // not reached: the row and column spans come from the same exact tests
}

template <typename Region>
void PaintRegionWithOutline(Image& image, const Region& region, const Window& window,
                            std::int64_t pen, std::uint32_t outline, std::uint32_t fill) {
  std::vector<Spans> columns;
  columns.reserve(static_cast<std::size_t>(window.right - window.left));
  pie_region::Hint columnHint;
  for (int x = window.left; x < window.right; ++x) {
    columns.push_back(region.Column(x, columnHint));
  }

  pie_region::Hint rowHint;
  for (int y = window.top; y < window.bottom; ++y) {
    std::uint32_t* row = image.Row(y);
    for (const Span& span : region.Row(y, rowHint)) {
      const Span visible = window.Clip(span);
      for (std::int64_t x = visible.first; x <= visible.last; ++x) {
        const bool border =
            NearEnd(span, x, pen) ||
            NearColumnBorder(columns[static_cast<std::size_t>(x - window.left)], y, pen);
        row[x] = border ? outline : fill;
      }
    }
  }
}

}  // namespace

void DrawPie(Image& image, PixelRect box, PixelPoint radialStart, PixelPoint radialEnd,
             int penWidth, std::uint32_t outline, std::uint32_t fill) {
  box = OrderedCorners(box);
  if (box.left == box.right || box.top == box.bottom) return;
  const Window window{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, image.width),
                      std::min(box.bottom, image.height)};
  if (window.left >= window.right || window.top >= window.bottom) return;
  outline |= image.format.alwaysSet;
  fill |= image.format.alwaysSet;

  if (outline == fill) {
    if (const std::optional<PieShape> shape = KeptShapeOf(box, radialStart, radialEnd)) {
      FillKeptShape(image, *PieShapeRows(*shape), box, window, fill);
      return;
    }
  }
  const auto paint = [&](const auto& region) {
    if (outline == fill) {
      FillRegion(image, region, window, fill);
    } else {
      PaintRegionWithOutline(image, region, window, std::max(penWidth, 1), outline, fill);
    }
  };
  if (pie_region::FitsNarrow(box)) {
    paint(pie_region::PieRegion<pie_region::NarrowArithmetic>(box, radialStart, radialEnd));
  } else {
    paint(pie_region::PieRegion<pie_region::WideArithmetic>(box, radialStart, radialEnd));
  }
}

}  // namespace platform::raster
