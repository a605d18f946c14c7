// Presents send only what changed: the area a frame's painting gathers holds every pixel
// it changed, the window on the in-memory display then shows exactly the image, and an
// exposure sends just what was exposed. Also the areas themselves, and the channel values
// of deep screens.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "animation/split_animation.h"
#include "app/main_window.h"
#include "frame/compose_frame.h"
#include "memory_display_fixture.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"
#include "platform/raster/pixel_area.h"
#include "platform/surface/collected_drawing.h"
#include "platform/surface/surface_host.h"
#include "random_drawing_list.h"

namespace {

using platform::raster::Image;
using platform::raster::PixelArea;
using platform::raster::PixelRect;
using platform::surface::CollectedDrawing;
using platform::surface::DrawingList;
using platform::surface::DrawingOp;

bool Covers(const PixelArea& area, int x, int y) {
  for (const PixelRect& r : area.rects()) {
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return true;
  }
  return false;
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Rectangles of every size and place, many overlapping, more than an area keeps apart.
TEST(PixelArea, CoversEveryPixelAddedWithFewRectanglesThatNeverOverlap) {
  std::mt19937 random(1518);
  std::uniform_int_distribution<int> coordinate(-4, 60);
  for (int round = 0; round < 50; ++round) {
    PixelArea area;
    std::vector<PixelRect> added;
    const int count = 1 + round * 2;
    for (int i = 0; i < count; ++i) {
      const int x = coordinate(random);
      const int y = coordinate(random);
      const PixelRect rect{x, y, x + coordinate(random) / 6, y + coordinate(random) / 6};
      added.push_back(rect);
      area.Add(rect);
    }
    const auto& rects = area.rects();
    ASSERT_LE(rects.size(), static_cast<std::size_t>(PixelArea::MostRectangles));
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_TRUE(rects[i].left < rects[i].right && rects[i].top < rects[i].bottom);
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        ASSERT_FALSE(Overlap(rects[i], rects[j])) << "round " << round;
      }
    }
    for (const PixelRect& rect : added) {
      for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
          ASSERT_TRUE(Covers(area, x, y)) << "round " << round << ": (" << x << ", " << y << ")";
        }
      }
    }
  }
}

TEST(PixelArea, KeepsApartRectanglesAsTheyAreAndClipsToAnImage) {
  PixelArea area;
  area.Add({0, 0, 2, 2});
  area.Add({10, 10, 12, 13});
  area.Add({1, 1, 2, 2});  // inside the first
  area.Add({5, 5, 5, 9});  // empty
  EXPECT_EQ(area.rects().size(), 2u);
  EXPECT_EQ(area.Pixels(), 4 + 6);
  PixelArea covered = area;
  covered.Add({-1, -1, 40, 40});  // over both
  EXPECT_EQ(covered.rects().size(), 1u);
  const PixelArea clipped = area.ClippedTo(11, 11);
  EXPECT_EQ(clipped.Pixels(), 4 + 1);
  EXPECT_EQ(area.Within({1, 1, 20, 20}).Pixels(), 1 + 6);
}

// A surface's frames as the surface paints them: whatever pixel a frame changes lies in
// the area that its painting gathers for the next present.
constexpr int Width = 64;
constexpr int Height = 48;

TEST(ChangedArea, HoldsEveryPixelThatAFrameChanged) {
  std::mt19937 random(20261218);
  for (int sequence = 0; sequence < 100; ++sequence) {
    std::vector<std::uint32_t> pixels(Width * Height, 0);
    Image image{pixels.data(), Width, Height, Width, {}};
    CollectedDrawing drawing;
    DrawingList list = RandomDrawingList(random, Width, Height);
    for (int step = 0; step < 8; ++step) {
      const std::vector<std::uint32_t> before = pixels;
      drawing.unshown.Clear();
      drawing.pending = list;
      FinishCollectedDrawing(drawing, image, [] {});
      for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
          const std::size_t at = static_cast<std::size_t>(y) * Width + x;
          if (pixels[at] == before[at]) continue;
          ASSERT_TRUE(Covers(drawing.unshown, x, y))
              << "sequence " << sequence << ", step " << step << ": (" << x << ", " << y << ")";
        }
      }
      // Mostly the same shapes moved by a pixel or two, as frames go.
      std::uniform_int_distribution<int> move(-2, 2);
      if (step % 3 == 2) {
        list = RandomDrawingList(random, Width, Height);
      } else {
        for (std::size_t i = 1; i < list.size(); ++i) {
          const int dx = move(random);
          list[i].box.left += dx;
          list[i].box.right += dx;
        }
      }
    }
  }
}

// The program's own frames on the in-memory display, as the animation runs through them.
class ChangedPresents : public MemoryDisplayTest {
 protected:
  void Open() {
    MainWindowHandle = CreateDialogWindow(0, "Quorvantel", -1, -1, 640, 480, WS_SYSMENU, 0);
    MainWindowHandler(MainWindowHandle, WM_INITDIALOG, MainWindowHandle, 0);
    ShowWindow(MainWindowHandle, SW_SHOW);
    HandleMessages();
  }
  void HandleMessages() {
    MSG message;
    while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  void Present(float offset) {
    SplitOffset = offset;
    ComposeFrame();
  }
  const platform::display::MemoryWindowState& Window() const { return *display->Window(); }
  // Whether the window shows the surface's image, every pixel of it.
  ::testing::AssertionResult ShowsTheImage() const {
    const auto surface = platform::surface::FindHostedSurface(MainWindowHandle, IDC_SURFACE);
    if (!surface) return ::testing::AssertionFailure() << "no surface";
    const Image& image = *surface->pixels;
    int wrong = 0;
    std::string first;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (Window().clientPixels[static_cast<std::size_t>(y) * 640 + x] == image.At(x, y)) {
          continue;
        }
        if (++wrong == 1) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << wrong << " pixels not on the screen, the first " << first;
  }
  std::int64_t LastPresentedPixels() const {
    std::int64_t pixels = 0;
    for (const PixelRect& r : Window().lastPresented) {
      pixels += std::int64_t{r.right - r.left} * (r.bottom - r.top);
    }
    return pixels;
  }
};

// Two whole cycles of offsets, the second on the odd halves as the animation's is: every
// present leaves the window showing the image, sending only a small part of it.
TEST_F(ChangedPresents, EveryFrameOfTheCyclesReachesTheScreenWhole) {
  Open();
  std::vector<float> offsets;
  for (int p = 0; p <= 100; ++p) offsets.push_back(static_cast<float>(p));
  for (int p = 99; p >= 0; --p) offsets.push_back(static_cast<float>(p));
  for (int p = 0; p <= 200; ++p) offsets.push_back(static_cast<float>(p) / 2.0f + 0.5f);
  for (int p = 200; p >= -1; --p) offsets.push_back(static_cast<float>(p) / 2.0f + 0.5f);

  std::int64_t moving = 0;
  std::int64_t bytesBefore = Window().presentedBytes;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const int presents = Window().presents;
    Present(offsets[i]);
    ASSERT_EQ(Window().presents, presents + 1) << "offset " << offsets[i];
    ASSERT_TRUE(ShowsTheImage()) << "offset " << offsets[i];
    if (i == 0) continue;  // the first frame is sent whole
    // A frame moves the halves by at most two pixels each; its edges are what changed,
    // sent in a few rectangles.
    EXPECT_LE(LastPresentedPixels(), 640 * 480 / 10) << "offset " << offsets[i];
    EXPECT_LE(Window().lastPresented.size(), 32u) << "offset " << offsets[i];
    if (!Window().lastPresented.empty()) ++moving;
  }
  // Every second frame of the odd halves draws the same picture as the one before.
  EXPECT_LT(moving, static_cast<std::int64_t>(offsets.size()) * 3 / 4);
  // At 50 frames a second the window receives at most 5 MB a second on average.
  const double bytesPerFrame = static_cast<double>(Window().presentedBytes - bytesBefore) /
                               static_cast<double>(offsets.size());
  EXPECT_LE(bytesPerFrame * 50, 5e6);
}

TEST_F(ChangedPresents, TheFirstFrameIsSentWholeAndTheSameFrameAgainSendsNothing) {
  Open();
  // Shown: the whole image, in its first fill.
  EXPECT_EQ(LastPresentedPixels(), 640 * 480);
  Present(0.0f);
  EXPECT_EQ(LastPresentedPixels(), 640 * 480);
  const int presents = Window().presents;
  Present(0.5f);  // the picture of 0 again
  EXPECT_EQ(Window().presents, presents + 1);
  EXPECT_TRUE(Window().lastPresented.empty());
  EXPECT_TRUE(ShowsTheImage());
}

TEST_F(ChangedPresents, AnExposureSendsJustTheExposedArea) {
  struct Case {
    const char* name;
    std::vector<PixelRect> exposed;
    std::int64_t pixelsSent;
  };
  const std::vector<Case> cases = {
      {"one rectangle", {{10, 20, 110, 70}}, 100 * 50},
      {"partly outside the window", {{600, 440, 700, 500}}, 40 * 40},
      {"a run of two, repainted together", {{0, 0, 10, 10}, {300, 200, 320, 230}}, 100 + 600},
      {"overlapping ones", {{0, 0, 20, 20}, {10, 0, 30, 20}}, 30 * 20},
  };
  Open();
  Present(40.0f);
  for (const Case& c : cases) {
    const int presents = Window().presents;
    for (const PixelRect& rect : c.exposed) display->Expose(rect);
    HandleMessages();
    EXPECT_EQ(Window().presents, presents + 1) << c.name;
    EXPECT_EQ(LastPresentedPixels(), c.pixelsSent) << c.name;
    EXPECT_TRUE(ShowsTheImage()) << c.name;
  }
}

// What the display lost is put back even where the frames that follow do not change it.
TEST_F(ChangedPresents, AnExposedPartIsRepairedThoughTheNextFramesDoNotChangeIt) {
  Open();
  Present(10.0f);
  display->Expose({0, 0, 50, 50});  // white in every frame
  HandleMessages();
  Present(11.0f);
  EXPECT_TRUE(ShowsTheImage());
}

// Deep screens: each 8-bit value becomes the 10-bit value of the same level, which reads
// back at 8 bits as that value; shallow screens keep the top bits.
TEST(ChannelPrecision, EveryEightBitValueSurvivesTenBitsAndBack) {
  for (int value = 0; value < 256; ++value) {
    const auto v = static_cast<std::uint8_t>(value);
    const std::uint32_t deep = platform::raster::ChannelAtPrecision(v, 10);
    ASSERT_LE(deep, 1023u);
    EXPECT_EQ(std::lround(deep * 255.0 / 1023.0), value) << value << " -> " << deep;
    EXPECT_LT(std::abs(deep - value * 1023.0 / 255.0), 0.5) << value;
    EXPECT_EQ(platform::raster::ChannelAtPrecision(v, 8), static_cast<std::uint32_t>(value));
    EXPECT_EQ(platform::raster::ChannelAtPrecision(v, 5), static_cast<std::uint32_t>(value >> 3));
  }
}

}  // namespace
