/*
 * Writes a picture to disk as an 8-bit RGB PNG through libpng. The data goes into a temporary file
 * in the target's directory, and the rename comes last, after encoding, flushing and closing have
 * all succeeded. Until then a file already at the target is untouched.
 */
#include "png_file.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// Encodes into an open file; false if libpng gave up.
bool Encode(FILE* file, const RgbPicture& picture) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports errors by jumping back here, so a failure in any call below ends in this
  // branch. Both pointers are set before the setjmp and so are still valid for the clean-up.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    png_write_row(png, picture.rgb.data() + static_cast<std::size_t>(y) * picture.width * 3);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePngFile(const std::string& path, const RgbPicture& picture, std::string* error) {
  // Written beside the target under a temporary name, then renamed over it.
  std::string temporary = path + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    *error = "cannot write \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  FILE* file = fdopen(descriptor, "wb");
  if (!file) {
    *error = "cannot write \"" + path + "\": " + std::strerror(errno);
    // Without a stream the descriptor is still ours to close; later, fclose closes it.
    close(descriptor);
    unlink(temporary.c_str());
    return false;
  }
  // Made private by mkstemp; given the usual permissions of a new file.
  const mode_t mask = umask(0);
  // The mask can be read only by setting it, so it is put back at once. With 022 the file gets
  // 0644.
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  bool written = Encode(file, picture);
  // The call stands first in the condition so that it runs even when encoding failed; the same
  // holds for fclose below.
  written = (std::fflush(file) == 0) && written;
  const int savedErrno = errno;
  written = (std::fclose(file) == 0) && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = "cannot write \"" + path + "\": " + std::strerror(errno ? errno : savedErrno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}
