/*
 * Turns an RGB picture into PNG data in memory through libpng. EncodePng owns the libpng
 * structures, the row buffer and the output, and EncodeInto passes the picture through them row by
 * row. libpng hands finished bytes to AppendPngBytes, which grows the output; an error jumps back
 * into EncodeInto, and EncodePng still frees the structures.
 */
#include "png_encoding.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t Opaque = 0xFF;

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<Bytes*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

// With a null flush callback libpng would fall back on its stdio one, which takes the io pointer
// for a FILE*; here it is a Bytes*.
void FlushNothing(png_structp) {}

// Runs the encoder into *bytes; false if libpng gave up. Everything it needs lives in the
// caller, so that nothing is lost when libpng jumps back here.
bool EncodeInto(png_structp png, png_infop info, const RgbPicture& picture, PngChannels channels,
                std::vector<png_byte>* row, Bytes* bytes) {
  // Must come before the calls below: an error in one of them returns here a second time, with a
  // nonzero value.
  if (setjmp(png_jmpbuf(png))) return false;
  const bool alpha = channels == PngChannels::OpaqueRgba;
  const std::size_t pixelBytes = alpha ? 4 : 3;
  png_set_write_fn(png, bytes, AppendPngBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* rgb = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      // Pixel 2 starts at byte 8 with alpha, at byte 6 without.
      png_byte* out = &(*row)[static_cast<std::size_t>(x) * pixelBytes];
      std::copy(rgb, rgb + 3, out);
      if (alpha) out[3] = Opaque;
    }
    png_write_row(png, row->data());
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const RgbPicture& picture, PngChannels channels) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  Bytes bytes;
  const std::size_t pixelBytes = channels == PngChannels::OpaqueRgba ? 4 : 3;
  std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * pixelBytes);
  const bool written = info && EncodeInto(png, info, picture, channels, &row, &bytes);
  png_destroy_write_struct(&png, info ? &info : nullptr);
  // A failure midway can leave the first chunks here, and callers know a failure only by empty
  // data.
  if (!written) bytes.clear();
  return bytes;
}
