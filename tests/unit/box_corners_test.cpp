// Turning a shape's two corners into the whole-pixel box it is drawn over: each coordinate
// rounds by itself, halves to the even pixel, and the corners come out in order whichever
// way they were given.
#include "platform/raster/box_corners.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using platform::raster::NearestPixel;
using platform::raster::OrderedCorners;
using platform::raster::PixelBoxOfCorners;
using platform::raster::PixelRect;

// EXPECT rather than ASSERT, so one run reports every side that differs; a mismatch is reported at
// these lines, and only a caller's SCOPED_TRACE tells which case it came from.
void ExpectBox(PixelRect actual, PixelRect expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST(BoxCorners, EachCoordinateRoundsByItselfAndTheCornersComeInOrder) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    PixelRect expected;
  };
  // Halves to even can change a size: 59.5 to 158.5 becomes 60 to 158, 98 wide, while 60.5 to
  // 159.5 becomes 60 to 160, 100 high, though both spans are 99. In the empty case 3.4 and 2.6
  // both round to 3, so left equals right.
  const Case cases[] = {
      {"in order", 2, 3, 7, 5, {2, 3, 7, 5}},
      {"both corners swapped", 7, 5, 2, 3, {2, 3, 7, 5}},
      {"only the columns swapped", 7, 3, 2, 5, {2, 3, 7, 5}},
      {"only the rows swapped", 2, 5, 7, 3, {2, 3, 7, 5}},
      {"equal corners", 4, 4, 4, 4, {4, 4, 4, 4}},
      {"halves go to the even pixel", 59.5, 60.5, 158.5, 159.5, {60, 60, 158, 160}},
      {"reversed, rounding to an empty box", 3.4, 1, 2.6, 0, {3, 0, 3, 1}},
      {"negative halves", -0.5, -1.5, -2.5, 0.5, {-2, -2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectBox(PixelBoxOfCorners(c.x1, c.y1, c.x2, c.y2), c.expected);
  }
}

// Each axis is swapped on its own: {2, 9, 12, 1} exchanges only its rows. Equal columns stay
// equal, so an empty box stays empty.
TEST(BoxCorners, OrderingKeepsTheSameColumnsAndRows) {
  ExpectBox(OrderedCorners({12, 9, 2, 1}), {2, 1, 12, 9});
  ExpectBox(OrderedCorners({2, 9, 12, 1}), {2, 1, 12, 9});
  ExpectBox(OrderedCorners({3, 3, 3, 8}), {3, 3, 3, 8});
}

TEST(BoxCorners, FarOutsideValuesAreHeldWhereArithmeticCannotOverflow) {
  // Two held values differ by at most 2^25, which an int holds easily.
  constexpr int Far = 1 << 24;
  EXPECT_EQ(NearestPixel(1e30), Far);
  EXPECT_EQ(NearestPixel(-1e30), -Far);
  EXPECT_EQ(NearestPixel(std::numeric_limits<double>::infinity()), Far);
  // NaN compares false with everything and has no defined conversion to int, so its result is
  // pinned here: the lower limit.
  EXPECT_EQ(NearestPixel(std::numeric_limits<double>::quiet_NaN()), -Far);
  EXPECT_EQ(NearestPixel(Far - 1.0), Far - 1);
  ExpectBox(PixelBoxOfCorners(1e30, 0, -1e30, 1), {-Far, 0, Far, 1});
}

}  // namespace
