// On a screen the desktop scales, with Xft.dpi in the root window's resources or Xft/DPI in
// its XSETTINGS, the window is floor(dpi / 96) times its size each way (at least once), or
// as much of that as the work area has room for, fixed at that size and centred on the
// work area, and shows every pixel of its picture as an exact block of that size: in the
// first rest, the frame tool's frame of offset 0, each pixel a k x k block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <ostream>

#include "child_process.h"
#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"
#include "scaled_picture.h"
#include "scratch_folder.h"
#include "window_managers.h"

namespace {

using platform::raster::Rgb;

constexpr Rgb ButtonFace{240, 240, 240};

// A database as large as a desktop with many resources writes (KDE's and Xfce's run to
// dozens of lines each, and a user's own come on top), with Xft.dpi on its last line, far
// past its first kilobyte.
std::string LargeResourcesEndingWith(const std::string& lastLine) {
  std::string resources;
  for (int i = 0; resources.size() < 64 * 1024; ++i) {
    resources += "Quorvantel.test.resource" + std::to_string(i) + ":\tsome value of a desktop\n";
  }
  return resources + lastLine;
}

struct Scaling {
  const char* name;
  std::string resources;    // RESOURCE_MANAGER; nothing set when empty
  const char* settingsDpi;  // Xft/DPI of an XSETTINGS owner, in 1024ths; none when null
  const char* screen;       // the X screen's size
  int panel;                // a panel's thickness along the bottom of the screen; 0: none
  int scale;
  // Whether the case needs the X screen's own size (more than 1280 x 1024, or less); every
  // case of a scale above 1 does, as 1280 x 960 with a frame needs more than 1280 x 1024.
  bool needsTheScreenSize = false;
};

void PrintTo(const Scaling& scaling, std::ostream* out) {
  *out << scaling.name;
}

const char* const Roomy = "2560x2048x24";

// 144 (150 %) is no whole scale and stays unscaled: the scale is rounded down. Where both
// the resources and the settings say something, the resources win. Where the screen has
// no room for the whole window at the desktop's scale, it takes the largest that fits.
const Scaling Scalings[] = {
    {"Unscaled", ResourcesWithDotsPerInch("96"), nullptr, Roomy, 0, 1},
    {"OneAndAHalf", ResourcesWithDotsPerInch("144"), nullptr, Roomy, 0, 1},
    {"Double", ResourcesWithDotsPerInch("192"), nullptr, Roomy, 0, 2},
    {"Triple", ResourcesWithDotsPerInch("288"), nullptr, Roomy, 0, 3, true},
    {"DoubleAtTheEndOfALargeDatabase", LargeResourcesEndingWith("Xft.dpi:\t192\n"), nullptr, Roomy,
     0, 2},
    {"DoubleByAWildcard", "Xft.antialias:\t1\n*dpi:\t192\n", nullptr, Roomy, 0, 2},
    {"DoubleInTheSettings", "", "196608", Roomy, 0, 2},
    {"ResourcesOverSettings", ResourcesWithDotsPerInch("96"), "196608", Roomy, 0, 1},
    {"DoubleOnASmallScreen", ResourcesWithDotsPerInch("192"), nullptr, "1366x768x24", 0, 1, true},
    {"DoubleAboveAPanel", ResourcesWithDotsPerInch("192"), nullptr, "1280x1024x24", 100, 1, true},
    {"TripleOnAScreenWithRoomForDouble", ResourcesWithDotsPerInch("288"), nullptr, "1400x1050x24",
     0, 2, true},
};

int FloorHalf(int value) {
  return static_cast<int>(std::floor(value / 2.0));
}

// An XSETTINGS owner, as a desktop's settings daemon is: xsettingsd with one setting.
class SettingsOwner {
 public:
  SettingsOwner(const std::string& displayName, const std::string& dotsPerInch)
      : folder_("quorvantel-settings") {
    if (!folder_.Made()) return;
    const std::string configuration = folder_.PathOf("xsettingsd.conf");
    std::ofstream(configuration) << "Xft/DPI " << dotsPerInch << "\n";
    owner_ = std::make_unique<ChildProcess>(ChildOptions{
        .arguments = {"xsettingsd", "--config", configuration},
        .environment = {{"DISPLAY", displayName}},
        .discardStdout = true,
    });
  }
  // Whether it owns the settings of the screen; waits for that.
  bool Owning(const DesktopProbe& probe, std::string* why) {
    if (!owner_) {
      *why = folder_.Why();
      return false;
    }
    if (probe.WaitFor([&] { return probe.SelectionOwned("_XSETTINGS_S0"); })) return true;
    *why = "xsettingsd never took the settings: " + owner_->Stderr();
    return false;
  }

 private:
  ScratchFolder folder_;
  std::unique_ptr<ChildProcess> owner_;
};

class ScaledScreen : public testing::TestWithParam<Scaling> {};

TEST_P(ScaledScreen, WindowTakesTheScaleAndShowsEachPixelAsABlock) {
  const int k = GetParam().scale;
  // The reference is made first: the first frame rests on the screen only half a second.
  std::string why;
  const std::optional<RgbImage> expected = FrameToolPicture("0", &why);
  ASSERT_TRUE(expected) << why;
  const Scaling& scaling = GetParam();
  if (scaling.panel > 0) SKIP_WHERE_THE_WINDOW_MANAGER_CANNOT("WorkAreaOfAPanel");
  if (scaling.needsTheScreenSize || scaling.scale > 1) {
    SKIP_WHERE_THE_WINDOW_MANAGER_CANNOT("ScreenSize");
  }
  const std::unique_ptr<Desktop> desktop = Desktop::Start({"-screen", "0", scaling.screen}, &why);
  ASSERT_TRUE(desktop) << why;
  DesktopProbe probe(desktop->DisplayName());
  if (!scaling.resources.empty()) probe.SetResources(scaling.resources);
  std::optional<SettingsOwner> settings;
  if (scaling.settingsDpi) {
    settings.emplace(desktop->DisplayName(), scaling.settingsDpi);
    ASSERT_TRUE(settings->Owning(probe, &why)) << why;
  }
  WindowId panel = 0;
  if (scaling.panel > 0) {
    const auto shrunk = [&] {
      const std::optional<ScreenRect> area = probe.WorkArea();
      return area && area->top + area->height == probe.ScreenHeight() - scaling.panel;
    };
    panel = probe.MapPanel(DesktopProbe::Edge::Bottom, scaling.panel);
    // A window manager that has only just started has been seen (marco, once in many runs)
    // to leave the work area as it was for a panel mapped in its first moments; a person
    // would start the panel again, and so does the test, saying so.
    if (!probe.WaitFor(shrunk, std::chrono::seconds(10))) {
      std::cout << ChosenWindowManager().name
                << " left the work area whole for a panel mapped just after it started; "
                   "the panel is mapped again\n";
      probe.DestroyWindow(panel);
      panel = probe.MapPanel(DesktopProbe::Edge::Bottom, scaling.panel);
      ASSERT_TRUE(probe.WaitFor(shrunk)) << "the work area did not shrink for the panel";
    }
  }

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
  // window manager publishes one. A window manager that reads the settings too (mutter)
  // may take their larger font only after the window has appeared, and make its frame
  // taller then; the window follows its new frame, so the test waits for that.
  ASSERT_TRUE(program.WaitUntilSettled());
  if (const std::optional<ScreenRect> area = probe.WorkArea()) {
    const auto centred = [&] {
      const ScreenRect outer = probe.OuterRect(window);
      return std::abs(outer.left - FloorHalf(2 * area->left + area->width - outer.width)) <= 1 &&
             std::abs(outer.top - FloorHalf(2 * area->top + area->height - outer.height)) <= 1;
    };
    probe.WaitFor(centred);
    const ScreenRect outer = probe.OuterRect(window);
    EXPECT_NEAR(outer.left, FloorHalf(2 * area->left + area->width - outer.width), 1);
    EXPECT_NEAR(outer.top, FloorHalf(2 * area->top + area->height - outer.height), 1);
  }
  if (panel) probe.DestroyWindow(panel);
}

INSTANTIATE_TEST_SUITE_P(DotsPerInch, ScaledScreen, testing::ValuesIn(Scalings),
                         [](const testing::TestParamInfo<Scaling>& info) {
                           return std::string(info.param.name);
                         });

// A panel that comes and goes on a 200 % screen of 1400 x 1100: the window fits at 2 before
// it, and 1280 x 960 with the frame fits no work area of 900 rows, so with the panel it
// takes 1; without it, 2 again. Each time its client area measures 640k x 480k and its
// rest shows the frame of offset 0 in k x k blocks.
TEST(WorkAreaChange, ThePanelThatComesAndGoesTakesTheWindowToTheScaleThatFits) {
  SKIP_WHERE_THE_WINDOW_MANAGER_CANNOT("WorkAreaOfAPanel");
  std::string why;
  const std::optional<RgbImage> expected = FrameToolPicture("0", &why);
  ASSERT_TRUE(expected) << why;
  const std::unique_ptr<Desktop> desktop = Desktop::Start({"-screen", "0", "1400x1100x24"}, &why);
  ASSERT_TRUE(desktop) << why;
  DesktopProbe probe(desktop->DisplayName());
  probe.SetResources(ResourcesWithDotsPerInch("192"));
  RunningProgram program(probe, desktop->DisplayName());
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  const WindowId window = program.window();

  // The client area at 640k x 480k, and its rest the frame in k x k blocks.
  const auto showsAtScale = [&](int k) {
    return probe.WaitFor([&] {
      const ScreenRect client = probe.ClientRect(window);
      if (client.width != 640 * k || client.height != 480 * k) {
        why = "the client area measures " + std::to_string(client.width) + " x " +
              std::to_string(client.height);
        return false;
      }
      const std::optional<std::vector<Rgb>> shot = probe.Screenshot(window);
      if (!shot) {
        why = "the client area cannot be read";
        return false;
      }
      const std::optional<RgbImage> picture =
          ScaledDown(*shot, client.width, client.height, k, &why);
      if (!picture) return false;
      why = PictureDifferences(picture->pixels, *expected);
      return why.empty();
    });
  };
  const auto workAreaBottomIs = [&](int bottom) {
    return probe.WaitFor([&] {
      const std::optional<ScreenRect> area = probe.WorkArea();
      return area && area->top + area->height == bottom;
    });
  };
  ASSERT_TRUE(showsAtScale(2)) << "before the panel: " << why;
  // The work area as it was (a window manager's own toolbar may take part of the screen).
  const std::optional<ScreenRect> before = probe.WorkArea();
  const int bottomBefore = before ? before->top + before->height : probe.ScreenHeight();

  constexpr int PanelHeight = 200;
  const WindowId panel = probe.MapPanel(DesktopProbe::Edge::Bottom, PanelHeight);
  ASSERT_TRUE(workAreaBottomIs(probe.ScreenHeight() - PanelHeight))
      << "the work area did not shrink for the panel";
  EXPECT_TRUE(showsAtScale(1)) << "with the panel: " << why;

  probe.DestroyWindow(panel);
  ASSERT_TRUE(workAreaBottomIs(bottomBefore)) << "the work area did not grow back";
  EXPECT_TRUE(showsAtScale(2)) << "after the panel: " << why;
  // And the whole window is on the work area, once the window manager has placed it.
  ASSERT_TRUE(probe.RoundTripThroughWindowManager());
  const ScreenRect outer = probe.OuterRect(window);
  EXPECT_GE(outer.top, 0);
  EXPECT_LE(outer.top + outer.height, probe.ScreenHeight());
}

}  // namespace
