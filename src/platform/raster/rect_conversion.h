// The API's RECT and the platform's own PixelRect name the same rectangle (left, top,
// right and bottom, the last two excluded); these are the one place the two meet.
#pragma once

#include "platform/api/platform_types.h"
#include "platform/raster/image.h"

namespace platform::raster {

inline PixelRect PixelRectOf(const RECT& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

inline RECT RectOf(const PixelRect& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace platform::raster
