// Reading PNG files: the frames and icons the tools write, and the images icoutils takes
// out of an icon file. The tests' one PNG reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/raster/pixel_format.h"

// The channels a PNG file's pixels are read into: red, green and blue, or those and alpha.
enum class PngChannels { Rgb, Rgba };

// A PNG file's pixels, 8 bits a channel, row after row.
struct PngPixels {
  int width = 0;
  int height = 0;
  // The layout the file itself has, as libpng's PNG_FORMAT_* names it.
  std::uint32_t fileFormat = 0;
  std::vector<std::uint8_t> bytes;
};

// The image in a PNG file, in those channels whatever the file holds; none if it cannot be
// read.
std::optional<PngPixels> ReadPngPixels(const std::filesystem::path& path, PngChannels channels);

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<platform::raster::Rgb> pixels;  // row by row
};

// The image in a PNG file as 8-bit RGB; none if it cannot be read.
std::optional<RgbImage> ReadPng(const std::string& path);
