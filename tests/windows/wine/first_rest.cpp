#include "first_rest.h"

#include <gtest/gtest.h>

#include "person_endings.h"
#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"

namespace {

using platform::raster::Rgb;

constexpr int ClientWidth = 640;
constexpr int ClientHeight = 480;
constexpr Rgb White{255, 255, 255};

}  // namespace

void CheckFirstRestShowsTheFrameOfOffsetZero() {
  // The reference is made first: the first frame rests on the screen only half a second.
  std::string why;
  const std::optional<RgbImage> expected = FrameToolPicture("0", &why);
  ASSERT_TRUE(expected) << why;

  DesktopProbe probe(PrivateDesktop::DisplayName());
  RunningProgram program(probe, PrivateDesktop::DisplayName(), {"wine"});
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  // Until the first frame the surface shows the button face; every frame is white in its
  // top-left corner, and the first one rests.
  std::vector<Rgb> shown;
  ASSERT_TRUE(probe.WaitFor([&] {
    std::optional<std::vector<Rgb>> shot = probe.Screenshot(program.window());
    if (!shot || shot->empty() || shot->front() != White) return false;
    shown = std::move(*shot);
    return true;
  })) << "the client area never showed a frame";

  const ScreenRect client = probe.ClientRect(program.window());
  ASSERT_EQ(client.width, ClientWidth);
  ASSERT_EQ(client.height, ClientHeight);
  EXPECT_EQ(PictureDifferences(shown, *expected), "");
  ASSERT_TRUE(program.WaitUntilFocused()) << "the window never got the keyboard focus";
  ASSERT_TRUE(PressKeys("Escape"));
  EXPECT_EQ(program.process().WaitForExit(Patience), 0);
}
