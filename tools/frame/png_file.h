// Writes an RGB picture as a PNG file, atomically: the file appears complete or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, row after row
};

// On failure returns false with *error saying why; no file is left behind.
bool WritePngFile(const std::string& path, const RgbPicture& picture, std::string* error);
