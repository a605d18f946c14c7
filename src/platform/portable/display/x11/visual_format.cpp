/*
 * Reads the class and channel masks of the screen's default visual and the server's pixmap
 * formats, and turns them into a pixel format or a sentence saying why the visual is refused. The
 * bits per pixel are found first, because the limits on the channel masks depend on them. No state
 * is kept between calls.
 */
#include "platform/portable/display/x11/visual_format.h"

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

// A depth counts significant bits, not storage: depth 24 commonly takes 32 bits a pixel, which the
// server's format list tells. The result is 0 if the depth is not listed, and the caller then
// refuses the visual.
int BitsPerPixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  }
  if (formats) XFree(formats);
  return bits;
}

// Contiguous bits, `fewest` to `most` of them, within the pixel.
bool IsChannelMask(unsigned long mask, int fewest, int most, int bitsPerPixel) {
  // An unsigned long may have 64 bits; a mask with bits above the low 32 differs from this copy
  // and is refused.
  const auto value = static_cast<std::uint32_t>(mask);
  if (value == 0 || value != mask) return false;
  const std::uint32_t bits = value >> std::countr_zero(value);
  const int width = std::popcount(bits);
  // Mask 0xFF00 shifts down to 0xFF, which shares no bit with 0x100, so it is one run, 8 wide and
  // ending at bit 16. A gap fails: 5 & 6 is 4.
  return (bits & (bits + 1)) == 0 && width >= fewest && width <= most &&
         std::countr_zero(value) + width <= bitsPerPixel;
}

// Whether all three channels have `width` bits.
bool AllChannelsOf(int width, const XVisualInfo& visual) {
  return std::popcount(visual.red_mask) == width && std::popcount(visual.green_mask) == width &&
         std::popcount(visual.blue_mask) == width;
}

}  // namespace

std::optional<raster::PixelFormat> DefaultScreenFormat(Display* display, std::string* reason) {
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
  // Copied so that the list can be freed before the returns below.
  const XVisualInfo visual = info[0];
  XFree(info);

  const int bitsPerPixel = BitsPerPixel(display, depth);
  // 32-bit pixels of 8 bits a channel are drawn into directly, and those of 10 bits a
  // channel converted from them; 16-bit ones are converted too, and are worth it with at
  // least 4 bits a channel.
  const bool deep = bitsPerPixel == 32;
  // In 32-bit pixels these limits alone would pass 9 bits, or 8 mixed with 10, hence the
  // AllChannelsOf tests; 16-bit channels may differ, as in 5-6-5.
  const int fewest = deep ? 8 : 4;
  const int most = deep ? 10 : 8;
  const bool supported = visual.c_class == TrueColor && (deep || bitsPerPixel == 16) &&
                         IsChannelMask(visual.red_mask, fewest, most, bitsPerPixel) &&
                         IsChannelMask(visual.green_mask, fewest, most, bitsPerPixel) &&
                         IsChannelMask(visual.blue_mask, fewest, most, bitsPerPixel) &&
                         (!deep || AllChannelsOf(8, visual) || AllChannelsOf(10, visual));
  if (!supported) {
    *reason = "the default visual (depth " + std::to_string(depth) + ", class " +
              ClassName(visual.c_class) + ", " + std::to_string(bitsPerPixel) +
              " bits per pixel) is not supported: it must be TrueColor, with 8 or 10 bits for "
              "each of red, green and blue in 32 bits per pixel or at least 4 in 16 bits per "
              "pixel";
    return std::nullopt;
  }
  // The casts lose nothing, since IsChannelMask has refused wider masks.
  return raster::PixelFormat{.redMask = static_cast<std::uint32_t>(visual.red_mask),
                             .greenMask = static_cast<std::uint32_t>(visual.green_mask),
                             .blueMask = static_cast<std::uint32_t>(visual.blue_mask),
                             .bitsPerPixel = bitsPerPixel};
}

}  // namespace platform::display::x11
