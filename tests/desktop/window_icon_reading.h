// Reading a window's icon: _NET_WM_ICON whole (it is far longer than the probe's other
// properties) and split into its images, and the icon tool's pictures to compare with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop_probe.h"
#include "png_file.h"

// The items of the window's _NET_WM_ICON, each the low 32 bits of its value; none unless
// the property is there as CARDINAL items of 32 bits.
std::optional<std::vector<std::uint32_t>> WindowIconItems(const std::string& displayName,
                                                          WindowId window);

struct IconImage {
  int side = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, row after row
};

// The images of _NET_WM_ICON in order: each a width, a height and its pixels. None if
// the items do not divide into such images, or one is not square.
std::optional<std::vector<IconImage>> SplitIntoImages(const std::vector<std::uint32_t>& items);

// The icon tool's PNG of that size, from a scratch directory it leaves nothing in; none,
// with the reason in *why, if the tool failed.
std::optional<RgbImage> IconToolPicture(int side, std::string* why);

// How many pixels of the image are not opaque or differ from the picture (all of them
// if the sizes differ).
int IconPixelsDiffering(const IconImage& image, const RgbImage& picture);
