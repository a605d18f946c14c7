// The displays' record of the last image presented in a window: it hands back the image
// and where it went while the image lives, the newest present's alone, and nothing once the
// program has destroyed the image, so that a window is never drawn again from freed memory.
#include "platform/portable/display/last_presented.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::display::LastPresented;
using platform::display::NativeImage;
using platform::raster::PixelArea;
using platform::raster::PixelRect;

class TestImage final : public NativeImage {
 public:
  TestImage(int width, int height) {
    pixels_.width = width;
    pixels_.height = height;
  }
  platform::raster::Image& Pixels() override { return pixels_; }

 private:
  platform::raster::Image pixels_;
};

// What PutWhole handed on, once per call.
struct Put {
  NativeImage* image;
  int x;
  int y;
  std::vector<PixelRect> rects;
};

std::vector<Put> PutsOf(const LastPresented<>& last) {
  std::vector<Put> puts;
  last.PutWhole([&](NativeImage& image, int x, int y, const PixelArea& area) {
    puts.push_back({&image, x, y, area.rects()});
  });
  return puts;
}

TEST(LastPresented, HoldsNothingBeforeAnyPresent) {
  const LastPresented<> last;
  EXPECT_EQ(last.image(), nullptr);
  EXPECT_TRUE(PutsOf(last).empty());
}

TEST(LastPresented, HandsBackTheNewestImageWholeWhereItWent) {
  TestImage first(4, 3);
  TestImage second(7, 5);
  LastPresented<> last;
  last.Remember(first, 1, 2);
  last.Remember(second, 10, 20);
  EXPECT_EQ(last.image(), &second);
  EXPECT_EQ(last.x(), 10);
  EXPECT_EQ(last.y(), 20);
  const std::vector<Put> puts = PutsOf(last);
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].image, &second);
  EXPECT_EQ(puts[0].x, 10);
  EXPECT_EQ(puts[0].y, 20);
  ASSERT_EQ(puts[0].rects.size(), 1u);
  const PixelRect whole = puts[0].rects[0];
  EXPECT_EQ(whole.left, 0);
  EXPECT_EQ(whole.top, 0);
  EXPECT_EQ(whole.right, 7);
  EXPECT_EQ(whole.bottom, 5);
}

TEST(LastPresented, HoldsNothingOnceTheImageIsDestroyed) {
  LastPresented<> last;
  auto image = std::make_unique<TestImage>(4, 3);
  last.Remember(*image, 1, 2);
  image.reset();
  EXPECT_EQ(last.image(), nullptr);
  EXPECT_TRUE(PutsOf(last).empty());
  // An image destroyed before the newest present does not take the newest with it.
  auto older = std::make_unique<TestImage>(4, 3);
  TestImage newer(4, 3);
  last.Remember(*older);
  last.Remember(newer);
  older.reset();
  EXPECT_EQ(last.image(), &newer);
}

}  // namespace
