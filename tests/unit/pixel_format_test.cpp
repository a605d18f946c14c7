// The one description of a pixel format, for the rasteriser's images and for every kind of
// screen: a colour becomes the pixel of each format at the format's precision, only 32-bit
// pixels of 8 bits a channel are drawn into directly, and every other screen is drawn for
// in the default format and converted.
#include "platform/raster/pixel_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

using platform::raster::PixelFormat;
using platform::raster::Rgb;

constexpr PixelFormat RedGreenBlue{0x00FF0000, 0x0000FF00, 0x000000FF, 32};
constexpr PixelFormat BlueGreenRed{0x000000FF, 0x0000FF00, 0x00FF0000, 32};
constexpr PixelFormat TenBitsAChannel{0x3FF00000, 0x000FFC00, 0x000003FF, 32};
constexpr PixelFormat FiveSixFive{0xF800, 0x07E0, 0x001F, 16};
constexpr PixelFormat FiveFiveFive{0x7C00, 0x03E0, 0x001F, 16};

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
  EXPECT_EQ(drawing.bitsPerPixel, 32);
  EXPECT_TRUE(drawing.DrawnDirectly());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PixelFormats,
    testing::Values(FormatCase{"RedGreenBlue", RedGreenBlue, 0x001280FF, true},
                    FormatCase{"BlueGreenRed", BlueGreenRed, 0x00FF8012, true},
                    // 0x12, 0x80, 0xFF at 10 bits: 72, 514, 1023.
                    FormatCase{"TenBitsAChannel", TenBitsAChannel, 0x04880BFF, false},
                    // The top 5, 6 and 5 bits: 2, 32, 31.
                    FormatCase{"FiveSixFive", FiveSixFive, 0x141F, false},
                    FormatCase{"FiveFiveFive", FiveFiveFive, 0x0A1F, false}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// What the in-memory display reads back from an image the rasteriser drew.
TEST(DrawingPixelFormat, DecodesWhatItEncodedInEitherChannelOrder) {
  for (const PixelFormat& format : {RedGreenBlue, BlueGreenRed}) {
    EXPECT_EQ(format.Decode(format.Encode(Colour)), (Rgb{0x12, 0x80, 0xFF}));
  }
}

}  // namespace
