// On a screen the desktop scales, with Xft.dpi in the root window's resources, the window
// is floor(dpi / 96) times its size each way (at least once), fixed at that size and
// centred on the work area, and shows every pixel of its picture as an exact block of that
// size: in the first rest, the frame tool's frame of offset 0, each pixel a k x k block.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"
#include "scaled_picture.h"

namespace {

using platform::raster::Rgb;

constexpr Rgb ButtonFace{240, 240, 240};

struct Scaling {
  const char* name;
  const char* dotsPerInch;
  int scale;
};

void PrintTo(const Scaling& scaling, std::ostream* out) {
  *out << scaling.name << " (Xft.dpi " << scaling.dotsPerInch << ")";
}

// 144 (150 %) is no whole scale and stays unscaled: the scale is rounded down.
const Scaling Scalings[] = {
    {"Unscaled", "96", 1},
    {"OneAndAHalf", "144", 1},
    {"Double", "192", 2},
    {"Triple", "288", 3},
};

int FloorHalf(int value) {
  return static_cast<int>(std::floor(value / 2.0));
}

class ScaledScreen : public testing::TestWithParam<Scaling> {};

TEST_P(ScaledScreen, WindowTakesTheScaleAndShowsEachPixelAsABlock) {
  const int k = GetParam().scale;
  // The reference is made first: the first frame rests on the screen only half a second.
  std::string why;
  const std::optional<RgbImage> expected = FrameToolPicture("0", &why);
  ASSERT_TRUE(expected) << why;
  const std::unique_ptr<Desktop> desktop = Desktop::Start(ScreenRoomyForEveryScale, &why);
  ASSERT_TRUE(desktop) << why;
  DesktopProbe probe(desktop->DisplayName());
  probe.SetResources(ResourcesWithDotsPerInch(GetParam().dotsPerInch));

  RunningProgram program(probe, desktop->DisplayName());
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  const WindowId window = program.window();
  const std::optional<std::vector<Rgb>> shot = FirstDrawnPicture(probe, window, ButtonFace);
  ASSERT_TRUE(shot) << "the client area never showed anything but the button face";

  const ScreenRect client = probe.ClientRect(window);
  ASSERT_EQ(client.width, 640 * k);
  ASSERT_EQ(client.height, 480 * k);
  const std::optional<RgbImage> picture = ScaledDown(*shot, client.width, client.height, k, &why);
  ASSERT_TRUE(picture) << why;
  EXPECT_EQ(PictureDifferences(picture->pixels, *expected), "")
      << "the first rest does not show the frame of offset 0 in " << k << " x " << k << " blocks";

  // Fixed at the scaled size: the window manager is told no other size will do.
  const std::optional<SizeLimits> limits = probe.SizeLimitsOf(window);
  ASSERT_TRUE(limits);
  EXPECT_EQ(limits->minWidth, 640 * k);
  EXPECT_EQ(limits->maxWidth, 640 * k);
  EXPECT_EQ(limits->minHeight, 480 * k);
  EXPECT_EQ(limits->maxHeight, 480 * k);

  // Centred as a whole, frame and all, on a work area of the screen's pixels, where the
  // window manager publishes one.
  ASSERT_TRUE(program.WaitUntilSettled());
  if (const std::optional<ScreenRect> area = probe.WorkArea()) {
    const ScreenRect outer = probe.OuterRect(window);
    EXPECT_NEAR(outer.left, FloorHalf(2 * area->left + area->width - outer.width), 1);
    EXPECT_NEAR(outer.top, FloorHalf(2 * area->top + area->height - outer.height), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(DotsPerInch, ScaledScreen, testing::ValuesIn(Scalings),
                         [](const testing::TestParamInfo<Scaling>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
