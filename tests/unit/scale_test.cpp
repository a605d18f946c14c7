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
using platform::raster::FittingScale;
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
// pixels come in order, each over round-down or round-up of the scale. Below 1 each device
// pixel shows one of its own, and those left out between two are round-down or round-up of
// the inverse less one.
TEST_P(PictureAtScale, ShowsEveryPicturePixelInOrderUnderTheDevicePixelCentres) {
  const Scale scale = GetParam().scale;
  const int deviceLength = DeviceLength(640, scale);
  const double factor = static_cast<double>(scale.numerator) / scale.denominator;
  const double inverse = 1 / factor;
  const bool shrunk = factor < 1;
  int previous = LogicalPixelOf(0, scale, 640);
  int run = 1;
  EXPECT_LE(previous, shrunk ? static_cast<int>(inverse) : 0);
  for (int device = 1; device < deviceLength; ++device) {
    const int logical = LogicalPixelOf(device, scale, 640);
    ASSERT_GE(logical, 0);
    ASSERT_LT(logical, 640);
    EXPECT_LE(logical * factor, device + 0.5 + 1e-9) << "device pixel " << device;
    if (logical < 639) {
      EXPECT_GT((logical + 1) * factor, device + 0.5 - 1e-9) << "device pixel " << device;
    }
    if (logical == previous) {
      ASSERT_FALSE(shrunk) << "device pixel " << device << " shows its neighbour's pixel";
      ++run;
      continue;
    }
    if (shrunk) {
      EXPECT_GE(logical - previous, static_cast<int>(inverse)) << "device pixel " << device;
      EXPECT_LE(logical - previous, static_cast<int>(inverse) + 1) << "device pixel " << device;
    } else {
      ASSERT_EQ(logical, previous + 1) << "device pixel " << device << " skips a picture pixel";
      EXPECT_GE(run, static_cast<int>(factor)) << "picture pixel " << previous;
      EXPECT_LE(run, static_cast<int>(factor) + 1) << "picture pixel " << previous;
    }
    previous = logical;
    run = 1;
  }
  EXPECT_GE(previous, shrunk ? 639 - static_cast<int>(inverse) : 639);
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
                    ScaleCase{{1281, 1280}, 641, 480},
                    // below 1, as in a window too small for the picture
                    ScaleCase{{400, 480}, 533, 400}, ScaleCase{{360, 640}, 360, 270}));

// The picture in a space too small or too large for it: the limiting side filled exactly,
// the other within its bound.
TEST(FittingScale, FillsTheLimitingSideAndKeepsTheOtherWithinItsBound) {
  struct Case {
    int boundWidth, boundHeight;
    int width, height;  // of the 640 x 480 picture at the scale chosen
  } const cases[] = {
      {600, 400, 533, 400},     // a small window at ratio 1: the height limits
      {1080, 1920, 1080, 810},  // a phone's 360 x 640 at ratio 3: the width limits
      {1280, 960, 1280, 960},   // exactly the picture's shape
      {1281, 960, 1280, 960},   // one more column: the height limits
      {1280, 961, 1280, 960},   // one more row: the width limits
      {641, 480, 640, 480},
      {3, 2, 3, 2},
      {0, 0, 1, 1},  // nothing to fit in: the smallest picture
  };
  for (const Case& c : cases) {
    const Scale scale = FittingScale(640, 480, c.boundWidth, c.boundHeight);
    EXPECT_EQ(DeviceLength(640, scale), c.width) << c.boundWidth << "x" << c.boundHeight;
    EXPECT_EQ(DeviceLength(480, scale), c.height) << c.boundWidth << "x" << c.boundHeight;
  }
  // Every bound up to twice the picture: within it, and one side of it filled.
  for (int w = 1; w <= 1280; w += 7) {
    for (int h = 1; h <= 960; h += 5) {
      const Scale scale = FittingScale(640, 480, w, h);
      const int width = DeviceLength(640, scale);
      const int height = DeviceLength(480, scale);
      ASSERT_TRUE(width <= w && height <= h && (width == w || height == h))
          << w << "x" << h << " gives " << width << "x" << height;
    }
  }
}

}  // namespace
