#include "icon_formats.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "png_encoding.h"

namespace {

constexpr std::uint8_t Opaque = 0xFF;

// Little-endian fields, as the icon file and its bitmaps have them.
void Put16(Bytes& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& bytes, std::uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

void Patch32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// From 256 pixels on, an icon is stored as PNG, which every Windows since Vista reads
// there; the smaller ones as bitmaps, which every version reads.
constexpr int PngIconSide = 256;
constexpr std::size_t IconDirectorySize = 6;
constexpr std::size_t IconEntrySize = 16;
constexpr std::uint32_t BitmapHeaderSize = 40;
constexpr std::uint32_t BitsPerPixel = 32;

// A bitmap of the icon: its header (the height counts the colour rows and the mask rows),
// the BGRA rows from the bottom up, then the 1-bit transparency mask, all zero (every
// pixel shows), each row padded to four bytes.
Bytes IconBitmap(const RgbPicture& square) {
  const int side = square.width;
  const std::uint32_t maskRowBytes = (static_cast<std::uint32_t>(side) + 31) / 32 * 4;
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(side) * side * 4;
  Bytes bitmap;
  Put32(bitmap, BitmapHeaderSize);
  Put32(bitmap, static_cast<std::uint32_t>(side));
  Put32(bitmap, static_cast<std::uint32_t>(2 * side));
  Put16(bitmap, 1);  // planes
  Put16(bitmap, BitsPerPixel);
  Put32(bitmap, 0);  // no compression
  Put32(bitmap, pixelBytes + maskRowBytes * side);
  for (int unused = 0; unused < 4; ++unused) Put32(bitmap, 0);  // resolution, palette
  for (int y = side - 1; y >= 0; --y) {
    for (int x = 0; x < side; ++x) {
      const std::uint8_t* rgb = &square.rgb[(static_cast<std::size_t>(y) * side + x) * 3];
      bitmap.insert(bitmap.end(), {rgb[2], rgb[1], rgb[0], Opaque});
    }
  }
  bitmap.insert(bitmap.end(), static_cast<std::size_t>(maskRowBytes) * side, 0);
  return bitmap;
}

}  // namespace

Bytes EncodeIco(const std::vector<RgbPicture>& squares) {
  Bytes file;
  Put16(file, 0);  // reserved
  Put16(file, 1);  // an icon, not a cursor
  Put16(file, static_cast<std::uint32_t>(squares.size()));
  // The directory first, its sizes and offsets filled in as the images follow it.
  for (const RgbPicture& square : squares) {
    // A side of 256 is written as 0 in its one byte.
    const auto side = static_cast<std::uint8_t>(square.width == 256 ? 0 : square.width);
    file.insert(file.end(), {side, side, 0 /* no palette */, 0 /* reserved */});
    Put16(file, 1);  // planes
    Put16(file, BitsPerPixel);
    Put32(file, 0);  // bytes of the image, patched below
    Put32(file, 0);  // where it starts, patched below
  }
  for (std::size_t i = 0; i < squares.size(); ++i) {
    const Bytes image = squares[i].width >= PngIconSide
                            ? EncodePng(squares[i], PngChannels::OpaqueRgba)
                            : IconBitmap(squares[i]);
    if (image.empty()) return {};
    const std::size_t entry = IconDirectorySize + i * IconEntrySize;
    Patch32(file, entry + 8, static_cast<std::uint32_t>(image.size()));
    Patch32(file, entry + 12, static_cast<std::uint32_t>(file.size()));
    file.insert(file.end(), image.begin(), image.end());
  }
  return file;
}

std::string WindowIconSource(const std::vector<RgbPicture>& squares) {
  std::string source =
      "// Made by quorvantel-icon at build time from the program's joined frame.\n"
      "#include \"platform/portable/display/x11/window_icon.h\"\n\n"
      "namespace platform::display::x11 {\n\n"
      "const std::uint32_t WindowIconCardinals[] = {\n";
  char item[16];
  for (const RgbPicture& square : squares) {
    std::snprintf(item, sizeof item, "%d, %d,\n", square.width, square.height);
    source += item;
    for (std::size_t pixel = 0; pixel * 3 < square.rgb.size(); ++pixel) {
      const std::uint8_t* rgb = &square.rgb[pixel * 3];
      std::snprintf(item, sizeof item, "0x%02X%02X%02X%02X,", Opaque, rgb[0], rgb[1], rgb[2]);
      source += item;
      source += (pixel + 1) % 8 == 0 ? '\n' : ' ';
    }
    if (source.back() == ' ') source.back() = '\n';
  }
  source +=
      "};\n\n"
      "const std::size_t WindowIconCardinalCount =\n"
      "    sizeof WindowIconCardinals / sizeof WindowIconCardinals[0];\n\n"
      "}  // namespace platform::display::x11\n";
  return source;
}
