/*
 * Compares what a window's client area shows on the desktop with a picture from the frame tool,
 * after reducing each k x k block to one pixel. CheckFirstRest takes the first frame to appear and
 * compares it once, while WaitForScaledPicture polls until a given picture turns up. Failed
 * assertions end only the function they stand in, so a caller must look for a fatal failure before
 * going on to EndWithEscape.
 */
#include "first_rest.h"

#include <gtest/gtest.h>

#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"

namespace {

using platform::raster::Rgb;

constexpr int ClientWidth = 640;
constexpr int ClientHeight = 480;
constexpr Rgb White{255, 255, 255};

}  // namespace

std::string Describe(const ScreenRect& rect) {
  return std::to_string(rect.width) + " x " + std::to_string(rect.height) + " at (" +
         std::to_string(rect.left) + ", " + std::to_string(rect.top) + ")";
}

bool WaitForScaledPicture(const DesktopProbe& probe, WindowId window, const RgbImage& expected,
                          int k, std::chrono::milliseconds patience, std::string* why) {
  return probe.WaitFor(
      [&] {
        const ScreenRect client = probe.ClientRect(window);
        const std::optional<std::vector<Rgb>> shot = probe.Screenshot(window);
        if (!shot) {
          *why = "the client area cannot be read";
          return false;
        }
        const std::optional<RgbImage> picture =
            ScaledDown(*shot, client.width, client.height, k, why);
        if (!picture) return false;
        *why = PictureDifferences(picture->pixels, expected);
        // An empty *why is the match itself; otherwise it keeps this poll's differences, which the
        // next poll overwrites.
        return why->empty();
      },
      patience);
}

void CheckFirstRest(const DesktopProbe& probe, const RunningProgram& program,
                    const RgbImage& joined, int k) {
  // Until the first frame the surface shows the button face; every frame is white in its
  // top-left corner, and the first one rests.
  std::vector<Rgb> shown;
  ASSERT_TRUE(probe.WaitFor([&] {
    std::optional<std::vector<Rgb>> shot = probe.Screenshot(program.window());
    // The emptiness test must precede front(), which is undefined on an empty vector.
    if (!shot || shot->empty() || shot->front() != White) return false;
    // This very shot is compared below, since a fresh one could already show a later frame.
    shown = std::move(*shot);
    return true;
  })) << "the client area never showed a frame; it is "
      << Describe(probe.ClientRect(program.window()));

  const ScreenRect client = probe.ClientRect(program.window());
  // With k = 2 the client area must be 1280 x 960.
  ASSERT_EQ(client.width, ClientWidth * k);
  ASSERT_EQ(client.height, ClientHeight * k);
  std::string why;
  const std::optional<RgbImage> picture = ScaledDown(shown, client.width, client.height, k, &why);
  ASSERT_TRUE(picture) << why;
  EXPECT_EQ(PictureDifferences(picture->pixels, joined), "");
}

void EndWithEscape(RunningProgram& program, const std::string& displayName) {
  // xdotool is given no window, so the key goes wherever the focus is.
  ASSERT_TRUE(program.WaitUntilFocused()) << "the window never got the keyboard focus";
  ChildProcess press(ChildOptions{{"xdotool", "key", "Escape"}, {{"DISPLAY", displayName}}, -1});
  ASSERT_EQ(press.WaitForExit(Patience), 0) << "xdotool: " << press.Stderr();
  EXPECT_EQ(program.process().WaitForExit(Patience), 0);
}

void CheckFirstRestShowsTheFrameOfOffsetZero() {
  // The reference is made first: the first frame rests on the screen only half a second.
  std::string why;
  const std::optional<RgbImage> joined = FrameToolPicture("0", &why);
  ASSERT_TRUE(joined) << why;

  DesktopProbe probe(PrivateDesktop::DisplayName());
  RunningProgram program(probe, PrivateDesktop::DisplayName(), {"wine"});
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  CheckFirstRest(probe, program, *joined, 1);
  // A picture that merely differs is not fatal, so the program is still ended with Escape.
  if (testing::Test::HasFatalFailure()) return;
  EndWithEscape(program, PrivateDesktop::DisplayName());
}
