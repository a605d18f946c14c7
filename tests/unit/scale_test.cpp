// A picture shown at a device scale: the buffer's size, which picture pixel each device
// pixel shows, and which device pixels a present of part of the picture writes, over
// whole and fractional scales. The picture is a pattern in which every pixel differs from
// its neighbours, so that a device pixel taken from the wrong one shows.
#include "platform/raster/scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/raster/format_conversion.h"

namespace {

using platform::raster::DeviceAreaOf;
using platform::raster::DeviceLength;
using platform::raster::FormatConversion;
using platform::raster::Image;
using platform::raster::LogicalPixelOf;
using platform::raster::PixelArea;
using platform::raster::PixelBuffer;
using platform::raster::PixelFormat;
using platform::raster::PixelRect;
using platform::raster::Scale;

constexpr std::uint32_t Untouched = 0xDEADBEEF;

struct ScaleCase {
  Scale scale;
  int deviceWidth;   // of a 640-pixel-wide picture
  int deviceHeight;  // of a 480-pixel-high one
};

std::ostream& operator<<(std::ostream& out, const ScaleCase& c) {
  return out << c.scale.numerator << "/" << c.scale.denominator;
}

class PictureAtScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(PictureAtScale, IsRoundedToWholeDevicePixels) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(DeviceLength(640, c.scale), c.deviceWidth);
  EXPECT_EQ(DeviceLength(480, c.scale), c.deviceHeight);
}

// Every device pixel shows the picture pixel under its centre; along an axis the picture
// pixels come in order, none skipped, each over round-down or round-up of the scale.
TEST_P(PictureAtScale, ShowsEveryPicturePixelInOrderUnderTheDevicePixelCentres) {
  const Scale scale = GetParam().scale;
  const int deviceLength = DeviceLength(640, scale);
  const double factor = static_cast<double>(scale.numerator) / scale.denominator;
  int previous = 0;
  int run = 0;
  for (int device = 0; device < deviceLength; ++device) {
    const int logical = LogicalPixelOf(device, scale, 640);
    ASSERT_GE(logical, 0);
    ASSERT_LT(logical, 640);
    EXPECT_LE(logical * factor, device + 0.5 + 1e-9) << "device pixel " << device;
    if (logical < 639) {
      EXPECT_GT((logical + 1) * factor, device + 0.5 - 1e-9) << "device pixel " << device;
    }
    if (logical == previous) {
      ++run;
      continue;
    }
    ASSERT_EQ(logical, previous + 1) << "device pixel " << device << " skips a picture pixel";
    EXPECT_GE(run, static_cast<int>(factor)) << "picture pixel " << previous;
    EXPECT_LE(run, static_cast<int>(factor) + 1) << "picture pixel " << previous;
    previous = logical;
    run = 1;
  }
  EXPECT_EQ(previous, 639);
}

// A copy of part of the picture writes exactly the device pixels that show that part,
// each with its picture pixel's value; a whole scale's blocks are exact.
TEST_P(PictureAtScale, CopiesExactlyTheDevicePixelsOfTheChangedRectangles) {
  const Scale scale = GetParam().scale;
  constexpr int Width = 64;
  constexpr int Height = 48;
  std::vector<std::uint32_t> picturePixels(Width * Height);
  for (int i = 0; i < Width * Height; ++i) picturePixels[i] = static_cast<std::uint32_t>(i);
  const Image picture{picturePixels.data(), Width, Height, Width, PixelFormat{}};

  const int deviceWidth = DeviceLength(Width, scale);
  const int deviceHeight = DeviceLength(Height, scale);
  std::vector<std::uint32_t> device(static_cast<std::size_t>(deviceWidth) * deviceHeight,
                                    Untouched);
  PixelArea changed;
  const std::vector<PixelRect> rects = {{0, 0, 5, 3}, {20, 10, 33, 11}, {60, 40, 64, 48}};
  for (const PixelRect& rect : rects) changed.Add(rect);
  ScaledCopyArea(picture, changed, FormatConversion(),
                 PixelBuffer{device.data(), deviceWidth * 4, PixelFormat{}}, scale);

  const auto inChanged = [&](int x, int y) {
    for (const PixelRect& r : rects) {
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
  };
  const PixelArea expectedDevice = DeviceAreaOf(changed, scale, Width, Height);
  int wrong = 0;
  for (int y = 0; y < deviceHeight; ++y) {
    for (int x = 0; x < deviceWidth; ++x) {
      const int sx = LogicalPixelOf(x, scale, Width);
      const int sy = LogicalPixelOf(y, scale, Height);
      const bool shown = inChanged(sx, sy);
      bool inDeviceArea = false;
      for (const PixelRect& r : expectedDevice.rects()) {
        inDeviceArea |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      }
      const std::uint32_t expected = shown ? picturePixels[sy * Width + sx] : Untouched;
      if (device[static_cast<std::size_t>(y) * deviceWidth + x] != expected ||
          inDeviceArea != shown) {
        if (++wrong <= 5) ADD_FAILURE() << "device pixel (" << x << "," << y << ")";
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, PictureAtScale,
    testing::Values(ScaleCase{Scale::Whole(1), 640, 480}, ScaleCase{Scale::Whole(2), 1280, 960},
                    ScaleCase{Scale::Whole(3), 1920, 1440}, ScaleCase{{3, 2}, 960, 720},
                    ScaleCase{{150, 120}, 800, 600},
                    // 1.175 and 1.7: neither length is whole
                    ScaleCase{{141, 120}, 752, 564}, ScaleCase{{17, 10}, 1088, 816},
                    // a half rounds up, and the last device pixel
                    // reaches past the picture's edge
                    ScaleCase{{1281, 1280}, 641, 480}));

}  // namespace
