/*
 * Converts between a picture and its k-fold enlargement, and cuts areas out of either. ScaledDown
 * undoes ScaledUp, but checks every pixel of a block against its corner, so a blurred or shifted
 * screenshot is refused rather than sampled. Pixels are kept row by row, at index y * width + x.
 */
#include "picture_blocks.h"

RgbImage ScaledUp(const RgbImage& picture, int k) {
  RgbImage scaled{picture.width * k, picture.height * k, {}};
  scaled.pixels.reserve(static_cast<std::size_t>(scaled.width) * scaled.height);
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x) {
      // Integer division repeats each source pixel: with k = 2, columns 0 and 1 read source column
      // 0, and columns 2 and 3 read column 1.
      scaled.pixels.push_back(
          picture.pixels[static_cast<std::size_t>(y / k) * picture.width + x / k]);
    }
  }
  return scaled;
}

std::optional<RgbImage> ScaledDown(const std::vector<platform::raster::Rgb>& shot, int width,
                                   int height, int k, std::string* why) {
  // k must not be 0. The check on the number of pixels keeps every index below within `shot`.
  if (width % k != 0 || height % k != 0 ||
      shot.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    *why = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels is not made of " + std::to_string(k) + " x " + std::to_string(k) + " blocks";
    return std::nullopt;
  }
  RgbImage picture{width / k, height / k, {}};
  picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
  for (int blockY = 0; blockY < picture.height; ++blockY) {
    for (int blockX = 0; blockX < picture.width; ++blockX) {
      // With width 6 and k = 2, block (1, 1) starts at index 2 * 6 + 2 = 14.
      const platform::raster::Rgb colour =
          shot[static_cast<std::size_t>(blockY * k) * width + blockX * k];
      for (int y = blockY * k; y < (blockY + 1) * k; ++y) {
        for (int x = blockX * k; x < (blockX + 1) * k; ++x) {
          if (!(shot[static_cast<std::size_t>(y) * width + x] == colour)) {
            *why = "the block at (" + std::to_string(blockX * k) + ", " +
                   std::to_string(blockY * k) + ") is not of one colour: (" + std::to_string(x) +
                   ", " + std::to_string(y) + ") differs from its top-left corner";
            return std::nullopt;
          }
        }
      }
      picture.pixels.push_back(colour);
    }
  }
  return picture;
}

std::vector<platform::raster::Rgb> AreaPixels(const RgbImage& image, const ScreenRect& area) {
  std::vector<platform::raster::Rgb> pixels;
  pixels.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
  for (int y = area.top; y < area.top + area.height; ++y) {
    // The area must lie within the image, since rows are found by offset alone.
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    pixels.insert(pixels.end(), row + area.left, row + area.left + area.width);
  }
  return pixels;
}
