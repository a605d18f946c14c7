// The Windows program on scaled displays: wine's resolution (LogPixels) set in the test's
// configuration, which every program started afterwards is given. The window takes the
// scale k, the dots per inch over 96 rounded down: at 96 and 144 dots per inch (100 % and
// 150 %) the client area measures 640 x 480, at 192 (200 %) 1280 x 960, and each pixel of
// the picture is an exact k x k block of its value. Told that it has moved to a monitor of
// another scale, the window takes the new k at once. On a screen with no room for the
// whole window at k (1366 x 768 at 200 %), it takes the largest scale that fits, at the
// start and after such a move.
//
// What wine cannot hold: the window's own dots per inch, which the program asks of
// GetDpiForWindow, looked up in user32.dll by name. Wine has one dots-per-inch value for the
// whole desktop, and GetDpiForWindow and the screen's LOGPIXELSX, the program's way on
// systems without that call, both give it; so a misspelt name in the lookup passes every
// test here. On Windows the program would then take the resolution the system had at sign-in:
// after a change of scale without signing out, it would open at half or twice its size.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "command_output.h"
#include "first_rest.h"
#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"
#include "wine_prefix.h"

namespace {

constexpr const char* DisplaySettings = "HKCU\\Control Panel\\Desktop";
constexpr int UsualDpi = 96;

// The resolution a program started now is given; 0 if the report could not be had.
int ReportedResolution() {
  std::string why;
  const std::optional<CommandOutput> report = RunForOutput({"wine", QUORVANTEL_DPI_REPORT}, &why);
  EXPECT_TRUE(report) << why;
  return report ? std::atoi(report->output.c_str()) : 0;
}

bool SetResolution(int dotsPerInch) {
  std::string why;
  const std::optional<CommandOutput> result =
      RunForOutput({"wine", "reg", "add", DisplaySettings, "/v", "LogPixels", "/t", "REG_DWORD",
                    "/d", std::to_string(dotsPerInch), "/f"},
                   &why);
  EXPECT_TRUE(result) << why;
  return result && result->status == 0;
}

// A resolution to start at and one to move to: the program's first rest at the first, then
// WM_DPICHANGED for the second.
// A screen with room for a window of 1280 x 960 with any frame around it, which the private
// desktop's 1280 x 1024 lacks.
constexpr const char* Roomy = "2560x2048x24";
// A screen with room for 640 x 480 and its frame only.
constexpr const char* Small = "1366x768x24";

struct Resolution {
  int dotsPerInch;
  int k;  // the scale the window takes
  int movedToDotsPerInch;
  int kThen;
  const char* screen = Roomy;
};

void PrintTo(const Resolution& resolution, std::ostream* out) {
  *out << resolution.dotsPerInch << " dpi, then " << resolution.movedToDotsPerInch << " dpi, on "
       << resolution.screen;
}

// Each case's screen is a desktop of its own, made when a case first needs it. Wine's server
// is started afresh on it, and again on the private desktop afterwards: its desktop process
// stays on the X display it first came to.
class ScaledDisplay : public testing::TestWithParam<Resolution> {
 public:
  static void TearDownTestSuite() {
    if (!desktop_) return;
    RestartWine();
    setenv("DISPLAY", PrivateDesktop::DisplayName().c_str(), 1);
    delete desktop_;
    desktop_ = nullptr;
  }

 protected:
  void SetUp() override {
    if (!desktop_ || screen_ != GetParam().screen) {
      delete desktop_;
      std::string why;
      desktop_ = Desktop::Start({"-screen", "0", GetParam().screen}, &why).release();
      ASSERT_TRUE(desktop_) << why;
      screen_ = GetParam().screen;
      RestartWine();
      setenv("DISPLAY", desktop_->DisplayName().c_str(), 1);
    }
    ASSERT_TRUE(SetResolution(GetParam().dotsPerInch));
    // Programs started from now on are given the new resolution.
    ASSERT_EQ(ReportedResolution(), GetParam().dotsPerInch);
  }
  // The other tests run at the usual resolution.
  void TearDown() override { SetResolution(UsualDpi); }

  static Desktop* desktop_;
  static std::string screen_;
};

Desktop* ScaledDisplay::desktop_ = nullptr;
std::string ScaledDisplay::screen_;

// Wine has one resolution for the whole desktop and never tells a window that it is on a
// monitor of another; a helper program does, as Windows would.
TEST_P(ScaledDisplay, TheClientAreaIsKTimes640x480WithThePictureInKxKBlocksAndFollowsAMove) {
  std::string why;
  // The reference is made first: the first frame rests on the screen only half a second.
  const std::optional<RgbImage> joined = FrameToolPicture("0", &why);
  ASSERT_TRUE(joined) << why;
  const std::string& display = desktop_->DisplayName();
  DesktopProbe probe(display);
  RunningProgram program(probe, display, {"wine"});
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  CheckFirstRest(probe, program, *joined, GetParam().k);
  if (HasFatalFailure()) return;

  const std::optional<CommandOutput> told = RunForOutput(
      {"wine", QUORVANTEL_DPI_CHANGE, std::to_string(GetParam().movedToDotsPerInch)}, &why);
  ASSERT_TRUE(told) << why;
  ASSERT_EQ(told->status, 0) << told->errors;
  const int k = GetParam().kThen;
  EXPECT_TRUE(probe.WaitFor([&] {
    const ScreenRect client = probe.ClientRect(program.window());
    return client.width == 640 * k && client.height == 480 * k;
  })) << "after WM_DPICHANGED the client area is "
      << Describe(probe.ClientRect(program.window()));
  // The picture follows: the halves come together again within a few seconds, and their
  // rest shows the frame of offset 0 in k x k blocks.
  EXPECT_TRUE(WaitForScaledPicture(probe, program.window(), *joined, k, Patience, &why)) << why;
  EndWithEscape(program, display);
}

INSTANTIATE_TEST_SUITE_P(LogPixels, ScaledDisplay,
                         testing::Values(Resolution{96, 1, 192, 2}, Resolution{144, 1, 192, 2},
                                         Resolution{192, 2, 96, 1},
                                         Resolution{192, 1, 96, 1, Small},
                                         Resolution{96, 1, 192, 1, Small}),
                         [](const testing::TestParamInfo<Resolution>& info) {
                           return std::to_string(info.param.dotsPerInch) + "dpiThen" +
                                  std::to_string(info.param.movedToDotsPerInch) +
                                  (info.param.screen == Small ? "OnASmallScreen" : "");
                         });

}  // namespace
