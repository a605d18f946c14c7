// The program's picture on a screen that shows each of its pixels as a k x k block of the
// screen's pixels: made from the picture, and read back from a screenshot.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "desktop_probe.h"
#include "png_file.h"

// The picture with each pixel made a k x k block.
RgbImage ScaledUp(const RgbImage& picture, int k);

// The picture of which `shot` (width x height, row by row) shows each pixel as a k x k
// block; none, with the first block that is not of one colour in *why, if it is not such a
// picture (or its size is not a multiple of k).
std::optional<RgbImage> ScaledDown(const std::vector<platform::raster::Rgb>& shot, int width,
                                   int height, int k, std::string* why);

// The pixels of an area of a picture or a screenshot, row by row: what a look at that part
// alone compares.
std::vector<platform::raster::Rgb> AreaPixels(const RgbImage& image, const ScreenRect& area);
