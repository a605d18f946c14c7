// A square-cornered box: an outline frame penWidth pixels thick around a filled interior.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/raster/raster.h"

namespace platform::raster {

void DrawBox(Image& image, PixelRect box, int penWidth, std::uint32_t outline, std::uint32_t fill) {
  if (box.left > box.right) std::swap(box.left, box.right);
  if (box.top > box.bottom) std::swap(box.top, box.bottom);
  if (box.left == box.right || box.top == box.bottom) return;
  if (outline == fill) {
    FillRect(image, box, fill);
    return;
  }

  // The frame is placed on the whole box before clipping, so that a side lying outside
  // the image stays outside instead of reappearing at the image's edge. The sizes are
  // 64-bit because a box may span the whole int range.
  const std::int64_t pen = std::max(penWidth, 1);
  const std::int64_t width = std::int64_t{box.right} - box.left;
  const std::int64_t height = std::int64_t{box.bottom} - box.top;
  if (2 * pen >= width || 2 * pen >= height) {
    FillRect(image, box, outline);  // the frame leaves no interior
    return;
  }
  const int p = static_cast<int>(pen);
  const PixelRect inner{box.left + p, box.top + p, box.right - p, box.bottom - p};
  FillRect(image, {box.left, box.top, box.right, inner.top}, outline);
  FillRect(image, {box.left, inner.bottom, box.right, box.bottom}, outline);
  FillRect(image, {box.left, inner.top, inner.left, inner.bottom}, outline);
  FillRect(image, {inner.right, inner.top, box.right, inner.bottom}, outline);
  FillRect(image, inner, fill);
}

}  // namespace platform::raster
