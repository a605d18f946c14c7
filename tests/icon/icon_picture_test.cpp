// The icon picture: the ring of the joined frame, cut out square and scaled by area
// averaging, the same at every size.
#include "icon_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/floating_point_environment.h"

namespace {

constexpr std::uint8_t Dark = 150;
constexpr std::uint8_t Light = 235;
constexpr std::uint8_t Ring = 215;

RgbPicture Grey(int width, int height, const std::vector<std::uint8_t>& values) {
  RgbPicture picture{width, height, {}};
  for (std::uint8_t value : values) picture.rgb.insert(picture.rgb.end(), {value, value, value});
  return picture;
}

std::uint8_t Red(const RgbPicture& picture, int x, int y) {
  return picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
}

// The frame is drawn once for all the tests: it is the same every time.
const RgbPicture& JoinedFrame() {
  static const RgbPicture frame = [] {
    FixFloatingPointEnvironment();
    return DrawJoinedFrame();
  }();
  return frame;
}

TEST(AreaAverage, EachNewPixelIsTheAreaWeightedMeanOfTheOldPixelsUnderIt) {
  struct Case {
    const char* what;
    RgbPicture from;
    int width, height;
    std::vector<std::uint8_t> expected;  // grey values, row after row
  };
  const Case cases[] = {
      // New pixel 0 covers old pixel 0 and half of old 1: (2 x 0 + 1 x 90) / 3.
      {"three to two", Grey(3, 1, {0, 90, 255}), 2, 1, {30, 200}},
      // The middle new pixel lies half on each old one: 127.5, whose half rounds up.
      {"two to three, a half rounds up", Grey(2, 1, {0, 255}), 3, 1, {0, 128, 255}},
      {"below a half rounds down", Grey(4, 1, {0, 0, 0, 1}), 1, 1, {0}},
      {"a half rounds up", Grey(2, 1, {0, 1}), 1, 1, {1}},
      {"whole blocks", Grey(4, 2, {10, 20, 30, 50, 30, 40, 70, 90}), 2, 1, {25, 60}},
      // A quarter of the centre old pixel lies under each new one and fills a ninth of it.
      {"three by three to two by two, the centre",
       Grey(3, 3, {0, 0, 0, 0, 90, 0, 0, 0, 0}),
       2,
       2,
       {10, 10, 10, 10}},
      // An old corner lies wholly under one new pixel and fills 4/9 of it.
      {"three by three to two by two, a corner",
       Grey(3, 3, {90, 0, 0, 0, 0, 0, 0, 0, 0}),
       2,
       2,
       {40, 0, 0, 0}},
      {"one to three by three", Grey(1, 1, {77}), 3, 3, {77, 77, 77, 77, 77, 77, 77, 77, 77}},
      {"same size", Grey(2, 2, {1, 2, 3, 4}), 2, 2, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    const RgbPicture scaled = ScaleByAreaAverage(c.from, c.width, c.height);
    EXPECT_EQ(scaled.width, c.width) << c.what;
    EXPECT_EQ(scaled.height, c.height) << c.what;
    EXPECT_EQ(scaled.rgb, Grey(c.width, c.height, c.expected).rgb) << c.what;
  }
}

TEST(AreaAverage, KeepsTheChannelsApart) {
  // Red lights the centre, green a corner, blue nothing.
  RgbPicture picture = Grey(3, 3, std::vector<std::uint8_t>(9, 0));
  picture.rgb[4 * 3 + 0] = 90;
  picture.rgb[0 * 3 + 1] = 90;
  const RgbPicture scaled = ScaleByAreaAverage(picture, 2, 2);
  EXPECT_EQ(scaled.rgb, (std::vector<std::uint8_t>{10, 40, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0}));
}

TEST(IconPicture, IsTheRingOnItsTwoPanelsAtEverySize) {
  for (int side : {16, 32, 48, 128, 256}) {
    const RgbPicture icon = IconFromFrame(JoinedFrame(), side);
    ASSERT_EQ(icon.width, side);
    ASSERT_EQ(icon.height, side);
    ASSERT_EQ(icon.rgb.size(), static_cast<std::size_t>(side) * side * 3);
    // Grey throughout, as the frame is.
    for (std::size_t i = 0; i < icon.rgb.size(); i += 3) {
      ASSERT_EQ(icon.rgb[i], icon.rgb[i + 1]) << side;
      ASSERT_EQ(icon.rgb[i], icon.rgb[i + 2]) << side;
    }
    const int last = side - 1;
    const int middle = side / 2;
    // The corners lie on the panels, outside the ring and clear of the white around them.
    EXPECT_EQ(Red(icon, 0, 0), Dark) << side;
    EXPECT_EQ(Red(icon, 0, last), Dark) << side;
    EXPECT_EQ(Red(icon, last, 0), Light) << side;
    EXPECT_EQ(Red(icon, last, last), Light) << side;
    // Inside the ring each panel shows, meeting in the middle.
    EXPECT_EQ(Red(icon, middle - 1, middle), Dark) << side;
    EXPECT_EQ(Red(icon, middle, middle), Light) << side;
    EXPECT_EQ(Red(icon, middle - 1, middle - 1), Dark) << side;
    EXPECT_EQ(Red(icon, middle, middle - 1), Light) << side;
    // Halfway across the ring's band on either side (the frame's columns 245 and 394),
    // and above and below the centre (its rows 165 and 314), the ring's own grey.
    const auto at = [&](int framePixel, int cropStart) {
      return (framePixel - cropStart) * side / IconCropSide;
    };
    EXPECT_EQ(Red(icon, at(245, IconCropLeft), middle), Ring) << side;
    EXPECT_EQ(Red(icon, at(394, IconCropLeft), middle), Ring) << side;
    EXPECT_EQ(Red(icon, middle - 1, at(165, IconCropTop)), Ring) << side;
    EXPECT_EQ(Red(icon, middle, at(314, IconCropTop)), Ring) << side;
  }
}

TEST(IconPicture, WholeBlocksAreTheRoundedMeansOfTheFramesPixels) {
  // 16 and 32 divide the square's side, so each of their pixels is a plain block mean.
  for (int side : {16, 32}) {
    const RgbPicture icon = IconFromFrame(JoinedFrame(), side);
    const int block = IconCropSide / side;
    int blended = 0;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        int sum = 0;
        for (int v = 0; v < block; ++v) {
          for (int u = 0; u < block; ++u) {
            sum += Red(JoinedFrame(), IconCropLeft + x * block + u, IconCropTop + y * block + v);
          }
        }
        const int count = block * block;
        ASSERT_EQ(Red(icon, x, y), (2 * sum + count) / (2 * count))
            << side << ": " << x << ", " << y;
        const std::uint8_t value = Red(icon, x, y);
        blended += value != Dark && value != Light && value != Ring;
      }
    }
    // The ring's edges are blended with the panels, not stepped.
    EXPECT_GT(blended, side) << side;
  }
}

TEST(IconPicture, EverySizeKeepsTheSquaresMeanBrightness) {
  // Area averaging loses nothing but the rounding of each pixel: the mean of the icon is
  // that of the square it is made from, to within half a level.
  long long squareSum = 0;
  for (int y = IconCropTop; y < IconCropTop + IconCropSide; ++y) {
    for (int x = IconCropLeft; x < IconCropLeft + IconCropSide; ++x) {
      squareSum += Red(JoinedFrame(), x, y);
    }
  }
  const double squareMean = static_cast<double>(squareSum) / (IconCropSide * IconCropSide);
  for (int side : {16, 32, 48, 64, 128, 256}) {
    const RgbPicture icon = IconFromFrame(JoinedFrame(), side);
    long long sum = 0;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) sum += Red(icon, x, y);
    }
    EXPECT_NEAR(static_cast<double>(sum) / (side * side), squareMean, 0.5) << side;
  }
}

TEST(IconPicture, MakeIconDrawsTheFrameItself) {
  for (int side : {1, 48}) {
    EXPECT_EQ(MakeIcon(side).rgb, IconFromFrame(JoinedFrame(), side).rgb) << side;
  }
}

}  // namespace
