// What the window shows first is the frame for the split offset 0, pixel for pixel as the
// frame tool draws it.
#include <gtest/gtest.h>

#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"

namespace {

using platform::raster::Rgb;

constexpr Rgb ButtonFace{240, 240, 240};

TEST(ReferenceFrame, FirstRestShowsTheFrameOfOffsetZero) {
  // The reference is made first: the first frame rests on the screen only half a second.
  std::string why;
  const std::optional<RgbImage> expected = FrameToolPicture("0", &why);
  ASSERT_TRUE(expected) << why;

  DesktopProbe probe(PrivateDesktop::DisplayName());
  RunningProgram program(probe);
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  const std::optional<std::vector<Rgb>> shown =
      FirstDrawnPicture(probe, program.window(), ButtonFace);
  ASSERT_TRUE(shown) << "the client area never showed anything but the button face";

  const ScreenRect client = probe.ClientRect(program.window());
  ASSERT_EQ(client.width, expected->width);
  ASSERT_EQ(client.height, expected->height);
  EXPECT_EQ(PictureDifferences(*shown, *expected), "");
}

}  // namespace
