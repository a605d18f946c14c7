// Pictures as 8-bit PNG data.
#pragma once

#include <cstdint>
#include <vector>

#include "frame_picture.h"

enum class PngChannels {
  Rgb,        // three channels, as the pictures are
  OpaqueRgba  // a fourth channel, every pixel fully opaque, for icons
};

// The PNG data of the picture; empty if the encoder failed.
std::vector<std::uint8_t> EncodePng(const RgbPicture& picture, PngChannels channels);
