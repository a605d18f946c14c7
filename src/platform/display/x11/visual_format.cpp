/*
 * Looks up the default visual of the default screen and accepts it only when it is TrueColor with
 * a full byte per colour in 32-bit pixels. Its three masks then become the PixelFormat. Either
 * failure writes *reason, which must therefore point to a string; success leaves it untouched.
 */
#include "platform/display/x11/visual_format.h"

#include <X11/Xutil.h>

#include <bit>

namespace platform::display::x11 {
namespace {

const char* ClassName(int visualClass) {
  switch (visualClass) {
    case StaticGray:
      return "StaticGray";
    case GrayScale:
      return "GrayScale";
    case StaticColor:
      return "StaticColor";
    case PseudoColor:
      return "PseudoColor";
    case TrueColor:
      return "TrueColor";
    case DirectColor:
      return "DirectColor";
  }
  return "unknown";
}

int BitsPerPixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  // Stays 0 when the server lists no format for this depth, which then fails the caller's test for
  // 32. Depth alone is not enough, as depth 24 is often padded to 32 bits.
  int bits = 0;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  }
  if (formats) XFree(formats);
  return bits;
}

// Eight contiguous bits.
bool IsByteMask(unsigned long mask) {
  const auto value = static_cast<std::uint32_t>(mask);
  // 0x00FF0000 shifted right by its 16 trailing zeros leaves 0xFF and passes; 0xF800 leaves 0x1F
  // and fails. Zero is ruled out first, since its shift by 32 would be undefined.
  return value != 0 && value == mask && (value >> std::countr_zero(value)) == 0xFFu;
}

}  // namespace

std::optional<raster::PixelFormat> DefaultVisualFormat(Display* display, std::string* reason) {
  const int screen = DefaultScreen(display);
  const int depth = DefaultDepth(display, screen);
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(DefaultVisual(display, screen));
  int count = 0;
  XVisualInfo* info = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
  if (!info || count < 1) {
    if (info) XFree(info);
    *reason = "the default visual of the screen cannot be queried";
    return std::nullopt;
  }
  // Copied so that the list can be freed before the checks return.
  const XVisualInfo visual = info[0];
  XFree(info);

  const int bitsPerPixel = BitsPerPixel(display, depth);
  const bool supported = visual.c_class == TrueColor && (depth == 24 || depth == 32) &&
                         bitsPerPixel == 32 && IsByteMask(visual.red_mask) &&
                         IsByteMask(visual.green_mask) && IsByteMask(visual.blue_mask);
  if (!supported) {
    *reason = "the default visual (depth " + std::to_string(depth) + ", class " +
              ClassName(visual.c_class) + ", " + std::to_string(bitsPerPixel) +
              " bits per pixel) is not supported: it must be TrueColor with 8 bits for each of "
              "red, green and blue in 32 bits per pixel";
    return std::nullopt;
  }
  return raster::PixelFormat{static_cast<std::uint32_t>(visual.red_mask),
                             static_cast<std::uint32_t>(visual.green_mask),
                             static_cast<std::uint32_t>(visual.blue_mask)};
}

}  // namespace platform::display::x11
