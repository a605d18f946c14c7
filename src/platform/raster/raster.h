// The rasteriser: the shapes that the drawing surface draws, on whole-pixel coordinates.
// Every shape overwrites the pixels it covers; everything is clipped to the image. Every
// pixel written has the image format's always-set bits, whatever the values given.
#pragma once

#include "platform/raster/image.h"

namespace platform::raster {

// Sets every pixel of the rectangle (right and bottom edges excluded) to the pixel value.
void FillRect(Image& image, PixelRect rect, std::uint32_t pixel);

// A square-cornered box over the columns left..right-1 and rows top..bottom-1 (corners
// given in either order). The outermost penWidth pixels of that area take the outline,
// the rest the fill.
void DrawBox(Image& image, PixelRect box, int penWidth, std::uint32_t outline, std::uint32_t fill);

// A pie segment of the ellipse that fits the box (right and bottom edges excluded),
// swept counter-clockwise as seen on the screen from the ray through the first radial
// point to the ray through the second, both rays starting at the ellipse's centre. The
// region's pixels within penWidth of its border take the outline, the rest the fill.
void DrawPie(Image& image, PixelRect box, PixelPoint radialStart, PixelPoint radialEnd,
             int penWidth, std::uint32_t outline, std::uint32_t fill);

}  // namespace platform::raster
