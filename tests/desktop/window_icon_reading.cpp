/*
 * Reads a window's icon property over a display connection of its own, cuts the flat list of items
 * into square images, and counts the pixels in which such an image differs from a picture drawn by
 * the icon tool. The functions share no state: the items read from the property are the input to
 * the splitting. An image from there is then compared with a picture that must have the same side.
 */
#include "window_icon_reading.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "running_program.h"
#include "scratch_folder.h"

std::optional<std::vector<std::uint32_t>> WindowIconItems(const std::string& displayName,
                                                          WindowId window) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (!display) return std::nullopt;
  std::optional<std::vector<std::uint32_t>> items;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Far more than any icon needs, so that `after` shows a property cut short.
  constexpr long MaxItems = 1L << 22;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, MaxItems,
                         False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data && type == XA_CARDINAL && format == 32 && after == 0) {
    // Xlib hands 32-bit items over as longs.
    const auto* values = reinterpret_cast<const long*>(data);
    // A property that is there but holds no items gives an empty list, which stays distinct from
    // none.
    items.emplace();
    for (unsigned long i = 0; i < count; ++i) {
      items->push_back(static_cast<std::uint32_t>(values[i]));
    }
  }
  if (data) XFree(data);
  XCloseDisplay(display);
  return items;
}

std::optional<std::vector<IconImage>> SplitIntoImages(const std::vector<std::uint32_t>& items) {
  std::vector<IconImage> images;
  std::size_t at = 0;
  while (at < items.size()) {
    // The items 2, 2, a, b, c, d make one image of side 2 and take `at` from 0 to 6. A lone item
    // at the end, a side of 0, or 2 followed by 3 rejects the whole list, images already split
    // included.
    if (items.size() - at < 2 || items[at] != items[at + 1] || items[at] == 0) return std::nullopt;
    // Widened before multiplying, since the product of two 32-bit sides could wrap round to a
    // small number and pass the length check below.
    const std::size_t pixels = std::size_t{items[at]} * items[at + 1];
    if (items.size() - at - 2 < pixels) return std::nullopt;
    images.push_back({static_cast<int>(items[at]), {}});
    images.back().argb.assign(items.begin() + static_cast<std::ptrdiff_t>(at + 2),
                              items.begin() + static_cast<std::ptrdiff_t>(at + 2 + pixels));
    at += 2 + pixels;
  }
  return images;
}

std::optional<RgbImage> IconToolPicture(int side, std::string* why) {
  const ScratchFolder scratch("window-tests-icon");
  if (!scratch.Made()) {
    *why = scratch.Why();
    return std::nullopt;
  }
  const std::string path = scratch.PathOf("icon.png");
  std::string errors;
  std::optional<RgbImage> picture;
  if (RunToEnd({QUORVANTEL_ICON_BINARY, "--png", std::to_string(side), path}, &errors) != 0) {
    *why = "the icon tool failed: " + errors;
  } else if (!(picture = ReadPng(path))) {
    *why = "cannot read " + path;
  }
  return picture;
}

int IconPixelsDiffering(const IconImage& image, const RgbImage& picture) {
  // For an image from SplitIntoImages, equal sides also keep the index below within the picture's
  // pixels.
  if (picture.width != image.side || picture.height != image.side) {
    return static_cast<int>(image.argb.size());
  }
  int differing = 0;
  for (std::size_t i = 0; i < image.argb.size(); ++i) {
    const std::uint32_t pixel = image.argb[i];
    const platform::raster::Rgb shown{static_cast<std::uint8_t>(pixel >> 16),
                                      static_cast<std::uint8_t>(pixel >> 8),
                                      static_cast<std::uint8_t>(pixel)};
    differing += (pixel >> 24) != 0xFF || shown != picture.pixels[i];
  }
  return differing;
}
