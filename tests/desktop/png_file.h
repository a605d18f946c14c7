// Reading the frames the frame tool writes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/raster/pixel_format.h"

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<platform::raster::Rgb> pixels;  // row by row
};

// The image in a PNG file as 8-bit RGB; none if it cannot be read.
std::optional<RgbImage> ReadPng(const std::string& path);
