// The rasteriser against brute-force oracles written straight from the shapes' definitions:
// every pixel of the image is compared, and the padding beyond each row must stay untouched.
#include "platform/raster/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::raster::DrawBox;
using platform::raster::DrawPie;
using platform::raster::FillRect;
using platform::raster::Image;
using platform::raster::PixelPoint;
using platform::raster::PixelRect;

constexpr std::uint32_t Background = 0x00101010;
constexpr std::uint32_t Outline = 0x00AA0000;
constexpr std::uint32_t Fill = 0x000055FF;
constexpr std::uint32_t Padding = 0xDEADBEEF;
constexpr int PaddingWidth = 3;

// An image backed by a vector, with padding after each row that no shape may write.
class Canvas {
 public:
  Canvas(int width, int height)
      : pixels_(static_cast<std::size_t>(width + PaddingWidth) * height, Padding) {
    image_.pixels = pixels_.data();
    image_.width = width;
    image_.height = height;
    image_.stride = width + PaddingWidth;
    for (int y = 0; y < height; ++y) std::fill(image_.Row(y), image_.Row(y) + width, Background);
  }
  Image& image() { return image_; }
  int width() const { return image_.width; }
  int height() const { return image_.height; }
  std::uint32_t At(int x, int y) const { return image_.At(x, y); }

  // Empty when every pixel is as expected and the padding is intact; otherwise the first
  // few differences.
  std::string Differences(const std::function<std::uint32_t(int, int)>& expected) const {
    std::ostringstream out;
    int count = 0;
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) {
        if (At(x, y) == expected(x, y)) continue;
        if (++count <= 5) {
          out << "(" << x << "," << y << ") is " << std::hex << At(x, y) << " not "
              << expected(x, y) << std::dec << "; ";
        }
      }
      for (int x = width(); x < image_.stride; ++x) {
        if (image_.Row(y)[x] != Padding) out << "padding of row " << y << " overwritten; ";
      }
    }
    if (count > 0) out << count << " pixels differ";
    return out.str();
  }

 private:
  std::vector<std::uint32_t> pixels_;
  Image image_;
};

PixelRect Normalised(PixelRect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

bool InRect(PixelRect r, int x, int y) {
  r = Normalised(r);
  return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

// --- FillRect ---------------------------------------------------------------------------

TEST(RasterFillRect, CoversTheClippedRectangleOnly) {
  const PixelRect cases[] = {
      {2, 3, 7, 5},                          // inside
      {7, 5, 2, 3},                          // corners reversed
      {-3, -2, 4, 100},                      // over the left, top and bottom edges
      {20, 0, 30, 5},                        // wholly outside
      {3, 3, 3, 8},                          // empty
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},  // the whole int range
  };
  for (const PixelRect& rect : cases) {
    SCOPED_TRACE(testing::Message() << "rect " << rect.left << "," << rect.top << " - "
                                    << rect.right << "," << rect.bottom);
    Canvas canvas(16, 12);
    FillRect(canvas.image(), rect, Fill);
    EXPECT_EQ(
        canvas.Differences([&](int x, int y) { return InRect(rect, x, y) ? Fill : Background; }),
        "");
  }
}

// --- DrawBox ----------------------------------------------------------------------------

// A pixel of the box is outline when it is less than penWidth from the box's nearest edge.
std::uint32_t BoxOracle(PixelRect box, int penWidth, std::uint32_t outline, std::uint32_t fill,
                        int x, int y) {
  if (!InRect(box, x, y)) return Background;
  box = Normalised(box);
  const std::int64_t pen = std::max(penWidth, 1);
  const std::int64_t distance =
      std::min({std::int64_t{x} - box.left, std::int64_t{box.right} - 1 - x,
                std::int64_t{y} - box.top, std::int64_t{box.bottom} - 1 - y});
  return distance < pen ? outline : fill;
}

TEST(RasterDrawBox, OutlineIsThePenWidthInsideTheBoxEdges) {
  struct Case {
    const char* name;
    PixelRect box;
    int penWidth;
    std::uint32_t outline;
  };
  const Case cases[] = {
      {"pen 1", {2, 1, 12, 9}, 1, Outline},
      {"pen 2", {2, 1, 12, 9}, 2, Outline},
      {"pen 0 draws as 1", {2, 1, 12, 9}, 0, Outline},
      {"negative pen draws as 1", {2, 1, 12, 9}, -4, Outline},
      {"pen leaves one interior row", {2, 1, 12, 6}, 2, Outline},
      {"pen wider than half the box: all outline", {2, 1, 12, 9}, 4, Outline},
      {"corners reversed", {12, 9, 2, 1}, 2, Outline},
      {"outline the same as the fill", {2, 1, 12, 9}, 2, Fill},
      {"left and top outline off the image stay off", {-2, -1, 10, 8}, 1, Outline},
      {"right and bottom over the edges", {5, 4, 18, 15}, 2, Outline},
      {"one pixel wide", {4, 2, 5, 10}, 1, Outline},
      {"empty", {4, 2, 4, 10}, 1, Outline},
      {"the whole int range: the outline is off the image",
       {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
       3,
       Outline},
      {"the whole int range with a huge pen",
       {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
       INT_MAX,
       Outline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(16, 12);
    DrawBox(canvas.image(), c.box, c.penWidth, c.outline, Fill);
    EXPECT_EQ(canvas.Differences([&](int x, int y) {
      return BoxOracle(c.box, c.penWidth, c.outline, Fill, x, y);
    }),
              "");
  }
}

// --- DrawPie ----------------------------------------------------------------------------

struct Pie {
  PixelRect box;
  PixelPoint start;
  PixelPoint end;
};

// The pie's region, evaluated per pixel from its definition. Exact in double for the
// coordinates of these tests.
bool InPie(const Pie& pie, std::int64_t i, std::int64_t j) {
  const PixelRect box = Normalised(pie.box);
  if (box.left == box.right || box.top == box.bottom) return false;
  const double cx = (box.left + box.right) / 2.0;
  const double cy = (box.top + box.bottom) / 2.0;
  const double a2 = box.right - box.left;  // twice the semi-axes
  const double b2 = box.bottom - box.top;
  const double x = static_cast<double>(i) + 0.5;
  const double y = static_cast<double>(j) + 0.5;
  const double ex = 2 * (x - cx);
  const double ey = 2 * (y - cy);
  if (ex * ex * b2 * b2 + ey * ey * a2 * a2 > a2 * a2 * b2 * b2) return false;

  struct V {
    double x, y;
  };
  const auto cross = [](V u, V v) { return u.x * v.y - u.y * v.x; };
  const V q{x - cx, cy - y};
  const V d1{pie.start.x - cx, cy - pie.start.y};
  const V d2{pie.end.x - cx, cy - pie.end.y};
  if ((d1.x == 0 && d1.y == 0) || (d2.x == 0 && d2.y == 0)) return true;
  const double turn = cross(d1, d2);
  if (turn > 0) return cross(d1, q) >= 0 && cross(q, d2) >= 0;
  if (turn < 0) return cross(d1, q) >= 0 || cross(q, d2) >= 0;
  if (d1.x * d2.x + d1.y * d2.y < 0) return cross(d1, q) >= 0;
  return true;
}

std::uint32_t PieOracle(const Pie& pie, int penWidth, std::uint32_t outline, std::uint32_t fill,
                        int i, int j) {
  if (!InPie(pie, i, j)) return Background;
  if (outline == fill) return fill;
  for (int k = 1; k <= std::max(penWidth, 1); ++k) {
    if (!InPie(pie, i - k, j) || !InPie(pie, i + k, j) || !InPie(pie, i, j - k) ||
        !InPie(pie, i, j + k)) {
      return outline;
    }
  }
  return fill;
}

std::string PieName(const Pie& p, int penWidth, std::uint32_t outline) {
  std::ostringstream out;
  out << "box " << p.box.left << "," << p.box.top << " - " << p.box.right << "," << p.box.bottom
      << ", from " << p.start.x << "," << p.start.y << " to " << p.end.x << "," << p.end.y
      << (outline == Fill ? ", no outline" : ", pen ") << penWidth;
  return out.str();
}

void ExpectPieMatchesOracle(const Pie& pie, int penWidth, std::uint32_t outline, int width = 32,
                            int height = 28) {
  SCOPED_TRACE(PieName(pie, penWidth, outline));
  Canvas canvas(width, height);
  DrawPie(canvas.image(), pie.box, pie.start, pie.end, penWidth, outline, Fill);
  EXPECT_EQ(canvas.Differences(
                [&](int x, int y) { return PieOracle(pie, penWidth, outline, Fill, x, y); }),
            "");
}

// Radial points around a box, built from its doubled centre so that the exactly opposite
// and the centre cases are exact for even and odd box sizes alike.
std::vector<std::pair<PixelPoint, PixelPoint>> RadialPairs(PixelRect box) {
  const int sx = box.left + box.right;
  const int sy = box.top + box.bottom;
  const PixelPoint c{sx / 2, sy / 2};
  const auto at = [&](int dx, int dy) { return PixelPoint{c.x + dx, c.y + dy}; };
  const auto opposite = [&](PixelPoint p) { return PixelPoint{sx - p.x, sy - p.y}; };
  return {
      {at(9, -2), at(-3, -9)},           // below a half turn
      {at(-3, -9), at(9, -2)},           // above a half turn
      {at(10, -10), at(-10, -10)},       // diagonals, through pixel centres for even boxes
      {at(-10, 10), at(10, -10)},        // opposite diagonals: a half turn for even boxes
      {at(20, 0), at(-20, 0)},           // horizontal rays
      {at(0, 20), at(0, -20)},           // vertical rays
      {at(5, -8), opposite(at(5, -8))},  // exactly a half turn
      {at(-7, 1), opposite(at(-7, 1))},  // exactly a half turn, the other way
      {at(4, 3), at(4, 3)},              // the same direction: the whole ellipse
      {at(4, 3), at(8, 6)},              // the same direction further out
      {c, at(3, -7)},                    // the centre itself for even boxes
  };
}

TEST(RasterDrawPie, MatchesTheOracleForEvenAndOddBoxesAndEverySweep) {
  const PixelRect boxes[] = {
      {2, 3, 22, 19},    // even width and height
      {3, 2, 18, 17},    // odd circle
      {1, 1, 12, 24},    // odd, tall
      {4, 4, 28, 9},     // wide, odd height
      {6, 6, 7, 15},     // one pixel wide
      {2, 2, 4, 4},      // two by two
      {-7, -5, 11, 13},  // over the top left corner
      {20, 14, 40, 33},  // over the bottom right corner
      {22, 19, 2, 3},    // corners reversed
  };
  for (const PixelRect& box : boxes) {
    for (const auto& [start, end] : RadialPairs(box)) {
      const Pie pie{box, start, end};
      ExpectPieMatchesOracle(pie, 1, Fill);
      ExpectPieMatchesOracle(pie, 1, Outline);
      ExpectPieMatchesOracle(pie, 2, Outline);
    }
  }
}

// A shape drawn again elsewhere - moved, clipped at each edge, after more other shapes
// than the rasteriser keeps - is still exactly its own region at the new place.
TEST(RasterDrawPie, MatchesTheOracleWhenTheSameShapeMoves) {
  const PixelRect box{2, 3, 22, 19};
  const std::vector<std::pair<PixelPoint, PixelPoint>> pairs = RadialPairs(box);
  const PixelPoint moves[] = {{0, 0}, {1, 0}, {7, 5}, {-9, 0}, {0, -11}, {19, 17}, {1, 0}};
  for (const PixelPoint move : moves) {
    for (const auto& [start, end] : pairs) {
      const Pie pie{{box.left + move.x, box.top + move.y, box.right + move.x, box.bottom + move.y},
                    {start.x + move.x, start.y + move.y},
                    {end.x + move.x, end.y + move.y}};
      ExpectPieMatchesOracle(pie, 1, Fill);
    }
  }
}

// Every third box reaches far past one side of the image, beyond the range where the
// rasteriser's 64-bit arithmetic suffices, yet still small enough for the oracle's doubles.
TEST(RasterDrawPie, MatchesTheOracleForRandomPies) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> coordinate(-12, 60);
  std::uniform_int_distribution<int> pen(0, 3);
  for (int n = 0; n < 600; ++n) {
    Pie pie{{coordinate(random), coordinate(random), coordinate(random), coordinate(random)},
            {coordinate(random), coordinate(random)},
            {coordinate(random), coordinate(random)}};
    if (n % 3 == 2) {
      int* sides[] = {&pie.box.left, &pie.box.top, &pie.box.right, &pie.box.bottom};
      *sides[n % 4] += (n % 4 < 2 ? -20000 : 20000);
    }
    ExpectPieMatchesOracle(pie, pen(random), n % 2 == 0 ? Fill : Outline, 48, 40);
  }
}

// The halves of a circle of diameter 200 split by the vertical through its centre.
class RasterPieHalves : public testing::Test {
 protected:
  static constexpr PixelRect Box{220, 140, 420, 340};
  static constexpr PixelPoint Up{321, -4759};
  static constexpr PixelPoint Down{321, 5240};

  static std::vector<bool> Covered(PixelRect box, PixelPoint start, PixelPoint end) {
    Canvas canvas(640, 480);
    DrawPie(canvas.image(), box, start, end, 1, Fill, Fill);
    std::vector<bool> covered;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) covered.push_back(canvas.At(x, y) == Fill);
    }
    return covered;
  }
};

TEST_F(RasterPieHalves, SplitTheEllipseAtItsCentreWithNoGapOrOverlap) {
  const std::vector<bool> ellipse = Covered(Box, Up, Up);
  const std::vector<bool> left = Covered(Box, Up, Down);
  const std::vector<bool> right = Covered(Box, Down, Up);
  int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::size_t k = static_cast<std::size_t>(y) * 640 + x;
      if (ellipse[k]) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
      if (left[k] != (ellipse[k] && x <= 319) || right[k] != (ellipse[k] && x >= 320)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(minX, 220);
  EXPECT_EQ(maxX, 419);
  EXPECT_EQ(minY, 140);
  EXPECT_EQ(maxY, 339);
}

TEST_F(RasterPieHalves, FollowTheCentreOfAnOddPositionedBox) {
  const PixelRect box{219, 140, 419, 340};
  const std::vector<bool> ellipse = Covered(box, Up, Up);
  const std::vector<bool> left = Covered(box, {320, -4759}, {320, 5240});
  int wrong = 0;
  for (std::size_t k = 0; k < left.size(); ++k) {
    if (left[k] != (ellipse[k] && static_cast<int>(k % 640) <= 318)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

// Boxes that span the int range: the ellipse's ends lie about 2^31 pixels away, where the
// exact tests need their full width. Only the image's part is checked, from geometry.
TEST(RasterDrawPie, HugeBoxesAreExactAndSafe) {
  const PixelRect everything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};  // centred on (-0.5, -0.5)
  const PixelPoint same{5, 5};  // as start and end: the whole ellipse
  const auto all = [](std::uint32_t pixel) { return [=](int, int) { return pixel; }; };

  Canvas whole(16, 12);
  DrawPie(whole.image(), everything, same, same, 3, Outline, Fill);
  EXPECT_EQ(whole.Differences(all(Fill)), "");

  // The half turn from straight up to straight down lies just left of the image.
  const PixelPoint up{-1, INT_MIN};
  const PixelPoint down{0, INT_MAX};  // (-1, INT_MIN) mirrored through the centre
  Canvas left(16, 12);
  DrawPie(left.image(), everything, up, down, 1, Fill, Fill);
  EXPECT_EQ(left.Differences(all(Background)), "");
  Canvas right(16, 12);
  DrawPie(right.image(), everything, down, up, 1, Fill, Fill);
  EXPECT_EQ(right.Differences(all(Fill)), "");

  // A flat ellipse 40 rows high and the full int range wide: its top row is the image's
  // first row, so that row is outline and the rest fill.
  Canvas flat(16, 12);
  DrawPie(flat.image(), {INT_MIN, 0, INT_MAX, 40}, same, same, 1, Outline, Fill);
  EXPECT_EQ(flat.Differences([](int, int y) { return y == 0 ? Outline : Fill; }), "");
}

// --- Always-set bits --------------------------------------------------------------------

// On an image whose format has always-set bits (an opaque alpha), every shape writes the
// same pixels as on a plain image, each with those bits, whatever values it was given.
TEST(RasterAlwaysSetBits, EveryPixelWrittenHasThem) {
  constexpr std::uint32_t Alpha = 0xFF000000;
  const PixelRect box{3, 2, 37, 27};
  const PixelPoint right{40, 14};
  const PixelPoint left{0, 14};
  struct Case {
    const char* name;
    std::function<void(Image&)> draw;
  };
  const Case cases[] = {
      {"fill", [&](Image& image) { FillRect(image, box, Fill); }},
      {"box with an outline", [&](Image& image) { DrawBox(image, box, 3, Outline, Fill); }},
      {"box of one colour", [&](Image& image) { DrawBox(image, box, 3, Fill, Fill); }},
      {"pie with an outline",
       [&](Image& image) { DrawPie(image, box, right, left, 2, Outline, Fill); }},
      {"pie of one colour", [&](Image& image) { DrawPie(image, box, left, right, 1, Fill, Fill); }},
      {"pie of a box wider than the narrow arithmetic",
       [&](Image& image) {
         DrawPie(image, {INT_MIN, 0, INT_MAX, 40}, right, left, 1, Outline, Fill);
       }},
      {"values that carry the bits already",
       [&](Image& image) { DrawBox(image, box, 3, Outline | Alpha, Fill | Alpha); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas plain(40, 30);
    c.draw(plain.image());
    Canvas opaque(40, 30);
    opaque.image().format.alwaysSet = Alpha;
    c.draw(opaque.image());
    EXPECT_EQ(opaque.Differences([&](int x, int y) {
      const std::uint32_t drawn = plain.At(x, y) & ~Alpha;
      return drawn == Background ? Background : drawn | Alpha;
    }),
              "");
  }
}

}  // namespace
