/*
 * Decodes PNG files through libpng's simplified API: the header gives the size and format, then
 * the pixels are converted to the wanted channels. ReadPng repacks the RGB bytes as typed pixels.
 */
#include "png_file.h"

#include <png.h>

#include <cstring>

std::optional<PngPixels> ReadPngPixels(const std::filesystem::path& path, PngChannels channels) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  // The file's own format is saved before the next line replaces it with the one to convert to.
  PngPixels pixels{static_cast<int>(png.width), static_cast<int>(png.height), png.format, {}};
  png.format = channels == PngChannels::Rgb ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  pixels.bytes.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.bytes.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return pixels;
}

std::optional<RgbImage> ReadPng(const std::string& path) {
  const std::optional<PngPixels> read = ReadPngPixels(path, PngChannels::Rgb);
  if (!read) return std::nullopt;
  RgbImage image{read->width, read->height, {}};
  image.pixels.resize(static_cast<std::size_t>(read->width) * read->height);
  static_assert(sizeof(platform::raster::Rgb) == 3, "pixels are packed as in the file");
  // The sizes match: both hold width * height * 3 bytes, without row padding.
  std::memcpy(image.pixels.data(), read->bytes.data(), read->bytes.size());
  return image;
}
