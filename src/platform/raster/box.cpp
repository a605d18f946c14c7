// A square-cornered box: an outline frame penWidth pixels thick around a filled interior.
#include <algorithm>
#include <cstdint>

#include "platform/raster/box_corners.h"
#include "platform/raster/box_parts.h"
#include "platform/raster/raster.h"

namespace platform::raster {

BoxParts PartsOfBox(PixelRect box, int penWidth, bool sameColours) {
  BoxParts parts;
  box = OrderedCorners(box);
  if (box.left == box.right || box.top == box.bottom) return parts;
  const auto add = [&parts](PixelRect rect, bool outline) {
    parts.part[parts.count++] = {rect, outline};
  };
  if (sameColours) {
    add(box, false);
    return parts;
  }

  // The frame is placed on the whole box before clipping, so that a side lying outside
  // the image stays outside instead of reappearing at the image's edge. The sizes are
  // 64-bit because a box may span the whole int range.
  const std::int64_t pen = std::max(penWidth, 1);
  const std::int64_t width = std::int64_t{box.right} - box.left;
  const std::int64_t height = std::int64_t{box.bottom} - box.top;
  if (2 * pen >= width || 2 * pen >= height) {
    add(box, true);  // the frame leaves no interior
    return parts;
  }
  const int p = static_cast<int>(pen);
  const PixelRect inner{box.left + p, box.top + p, box.right - p, box.bottom - p};
  add({box.left, box.top, box.right, inner.top}, true);
  add({box.left, inner.bottom, box.right, box.bottom}, true);
  add({box.left, inner.top, inner.left, inner.bottom}, true);
  add({inner.right, inner.top, box.right, inner.bottom}, true);
  add(inner, false);
  return parts;
}

void DrawBox(Image& image, PixelRect box, int penWidth, std::uint32_t outline, std::uint32_t fill) {
  // Each part is a FillRect, which sets the always-set bits.
  for (const BoxPart& part : PartsOfBox(box, penWidth, outline == fill)) {
    FillRect(image, part.rect, part.outline ? outline : fill);
  }
}

}  // namespace platform::raster
