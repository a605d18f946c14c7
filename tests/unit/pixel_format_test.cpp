// The one description of a pixel format, for the rasteriser's images and for every kind of
// screen: a colour becomes the pixel of each format at the format's precision, with the
// format's always-set bits; only 32-bit pixels of 8 bits a channel are drawn into
// directly, and every other screen is drawn for in the default format and converted, to
// the same pixel as the screen's own for the colour.
#include "platform/raster/pixel_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/raster/format_conversion.h"

namespace {

using platform::raster::FormatConversion;
using platform::raster::Image;
using platform::raster::PixelArea;
using platform::raster::PixelBuffer;
using platform::raster::PixelFormat;
using platform::raster::PixelRect;
using platform::raster::Rgb;

constexpr PixelFormat RedGreenBlue{0x00FF0000, 0x0000FF00, 0x000000FF, 32};
constexpr PixelFormat BlueGreenRed{0x000000FF, 0x0000FF00, 0x00FF0000, 32};
constexpr PixelFormat TenBitsAChannel{0x3FF00000, 0x000FFC00, 0x000003FF, 32};
constexpr PixelFormat FiveSixFive{0xF800, 0x07E0, 0x001F, 16};
constexpr PixelFormat FiveFiveFive{0x7C00, 0x03E0, 0x001F, 16};
// With bits that are set in every pixel: an opaque alpha (a Wayland ARGB buffer; a
// browser's canvas, whose bytes red, green, blue, alpha are this word on a little-endian
// machine), and a 16-bit screen's padding bit.
constexpr PixelFormat OpaqueAlphaRedGreenBlue{0x00FF0000, 0x0000FF00, 0x000000FF, 32, 0xFF000000};
constexpr PixelFormat OpaqueAlphaBlueGreenRed{0x000000FF, 0x0000FF00, 0x00FF0000, 32, 0xFF000000};
constexpr PixelFormat FiveFiveFivePaddingSet{0x7C00, 0x03E0, 0x001F, 16, 0x8000};

struct FormatCase {
  const char* name;
  PixelFormat format;
  std::uint32_t pixel;  // of the colour RGB(0x12, 0x80, 0xFF)
  bool drawnDirectly;
};

void PrintTo(const FormatCase& formatCase, std::ostream* out) {
  *out << formatCase.name;
}

constexpr COLORREF Colour = RGB(0x12, 0x80, 0xFF);

class PixelFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(PixelFormats, EncodeEachChannelAtTheFormatsPrecision) {
  EXPECT_EQ(GetParam().format.Encode(Colour), GetParam().pixel)
      << std::hex << GetParam().format.Encode(Colour);
}

TEST_P(PixelFormats, OnlyThirtyTwoBitsOfEightBitChannelsAreDrawnDirectly) {
  const PixelFormat& format = GetParam().format;
  EXPECT_EQ(format.DrawnDirectly(), GetParam().drawnDirectly);
  // The rasteriser draws for a screen in the screen's own format when it can, in the
  // default one otherwise; either way in one it draws into directly.
  const PixelFormat drawing = format.DrawingFormat();
  const PixelFormat expected = GetParam().drawnDirectly ? format : PixelFormat{};
  EXPECT_EQ(drawing.redMask, expected.redMask);
  EXPECT_EQ(drawing.greenMask, expected.greenMask);
  EXPECT_EQ(drawing.blueMask, expected.blueMask);
  EXPECT_EQ(drawing.alwaysSet, expected.alwaysSet);
  EXPECT_EQ(drawing.bitsPerPixel, 32);
  EXPECT_TRUE(drawing.DrawnDirectly());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PixelFormats,
    testing::Values(
        FormatCase{"RedGreenBlue", RedGreenBlue, 0x001280FF, true},
        FormatCase{"BlueGreenRed", BlueGreenRed, 0x00FF8012, true},
        // 0x12, 0x80, 0xFF at 10 bits: 72, 514, 1023.
        FormatCase{"TenBitsAChannel", TenBitsAChannel, 0x04880BFF, false},
        // The top 5, 6 and 5 bits: 2, 32, 31.
        FormatCase{"FiveSixFive", FiveSixFive, 0x141F, false},
        FormatCase{"FiveFiveFive", FiveFiveFive, 0x0A1F, false},
        FormatCase{"OpaqueAlphaRedGreenBlue", OpaqueAlphaRedGreenBlue, 0xFF1280FF, true},
        FormatCase{"OpaqueAlphaBlueGreenRed", OpaqueAlphaBlueGreenRed, 0xFFFF8012, true},
        FormatCase{"FiveFiveFivePaddingSet", FiveFiveFivePaddingSet, 0x8A1F, false}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A screen's pixel converted from the drawn one is the screen's own for the colour, bits
// that are always set included; only the pixels of the area are written, each in its
// place in the screen's rows.
TEST_P(PixelFormats, ConvertedFromTheDrawnPixelIsTheFormatsOwn) {
  const PixelFormat& screen = GetParam().format;
  const PixelFormat drawnFormat = screen.DrawingFormat();
  constexpr int Width = 5;
  constexpr int Height = 3;
  std::vector<std::uint32_t> drawn(Width * Height, drawnFormat.Encode(Colour));
  const Image image{drawn.data(), Width, Height, Width, drawnFormat};
  // Rows of 24 bytes, wider than the image, filled with a value no pixel has.
  constexpr int BytesPerRow = 24;
  constexpr std::uint8_t Untouched = 0x5A;
  std::vector<std::uint8_t> target(BytesPerRow * Height, Untouched);
  PixelArea area;
  area.Add(PixelRect{1, 1, 3, 2});
  area.Add(PixelRect{4, 0, 9, 1});  // reaches beyond the image: clipped to it
  CopyArea(image, area, FormatConversion(drawnFormat, screen),
           PixelBuffer{target.data(), BytesPerRow, screen});

  const int bytesPerPixel = screen.bitsPerPixel / 8;
  const auto written = [&](int x, int y) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, &target[static_cast<std::size_t>(y * BytesPerRow + x * bytesPerPixel)],
                static_cast<std::size_t>(bytesPerPixel));
    return pixel;  // this machine's order, as the pixels are written
  };
  const auto inArea = [](int x, int y) {
    return (y == 1 && x >= 1 && x < 3) || (y == 0 && x == 4);
  };
  for (int y = 0; y < Height; ++y) {
    for (int byte = 0; byte < BytesPerRow; ++byte) {
      const int x = byte / bytesPerPixel;
      if (inArea(x, y)) continue;
      EXPECT_EQ(target[static_cast<std::size_t>(y * BytesPerRow + byte)], Untouched)
          << "byte " << byte << " of row " << y;
    }
    for (int x = 0; x < Width; ++x) {
      if (!inArea(x, y)) continue;
      EXPECT_EQ(written(x, y), GetParam().pixel) << x << "," << y;
    }
  }
}

// What the in-memory display reads back from an image the rasteriser drew.
TEST(DrawingPixelFormat, DecodesWhatItEncodedInEitherChannelOrder) {
  for (const PixelFormat& format : {RedGreenBlue, BlueGreenRed, OpaqueAlphaRedGreenBlue}) {
    EXPECT_EQ(format.Decode(format.Encode(Colour)), (Rgb{0x12, 0x80, 0xFF}));
  }
}

}  // namespace
