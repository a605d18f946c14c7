// A square-cornered box taken apart into the rectangles that it paints: the whole box in
// one colour, or the four sides of its outline frame and the interior.
#pragma once

#include "platform/raster/image.h"

namespace platform::raster {

struct BoxPart {
  PixelRect rect;  // not clipped to any image
  bool outline;    // painted with the outline colour, else with the fill
};

struct BoxParts {
  int count = 0;
  BoxPart part[5];
  const BoxPart* begin() const { return part; }
  const BoxPart* end() const { return part + count; }
};

// The box over the columns left..right-1 and rows top..bottom-1 (corners in either
// order), with an outline penWidth pixels wide unless both colours are the same.
BoxParts PartsOfBox(PixelRect box, int penWidth, bool sameColours);

}  // namespace platform::raster
