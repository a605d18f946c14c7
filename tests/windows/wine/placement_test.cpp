// The Windows program centres its window on the work area, the desktop less the panels
// that reserve an edge of it, not on the whole screen: a panel along any edge moves the
// window by half the panel's thickness, away from it.
#include <gtest/gtest.h>

#include <iostream>
#include <ostream>

#include "desktop_probe.h"
#include "person_endings.h"
#include "private_desktop.h"
#include "running_program.h"
#include "wine_prefix.h"

namespace {

constexpr int PanelThickness = 100;

// A panel along one edge of the private desktop's 1280 x 1024 screen, the work area it
// leaves, and where the client area goes then. On the whole screen the client area would be
// at (320, 281).
struct Panel {
  const char* name;
  DesktopProbe::Edge edge;
  ScreenRect workArea;
  int clientLeft;
  int clientTop;
};

void PrintTo(const Panel& panel, std::ostream* out) {
  *out << "a panel along the " << panel.name;
}

class WindowsPlacement : public testing::TestWithParam<Panel> {
 protected:
  void SetUp() override {
    ASSERT_EQ(probe_.ScreenWidth(), 1280);
    ASSERT_EQ(probe_.ScreenHeight(), 1024);
    panel_ = probe_.MapPanel(GetParam().edge, PanelThickness);
    ASSERT_TRUE(probe_.WaitFor([&] { return WorkAreaIs(GetParam().workArea); }))
        << "the work area did not shrink for the panel";
    RestartWine();
  }

  void TearDown() override {
    if (!panel_) return;
    probe_.DestroyWindow(panel_);
    // The other tests expect the whole screen as the work area, in wine too.
    EXPECT_TRUE(probe_.WaitFor([&] { return WorkAreaIs({0, 0, 1280, 1024}); }));
    RestartWine();
  }

  bool WorkAreaIs(const ScreenRect& expected) const { return probe_.WorkArea() == expected; }

  DesktopProbe probe_{PrivateDesktop::DisplayName()};
  WindowId panel_ = 0;
};

TEST_P(WindowsPlacement, CentresTheClientAreaOnTheWorkArea) {
  RunningProgram program(probe_, PrivateDesktop::DisplayName(), {"wine"});
  std::string why;
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  ASSERT_TRUE(probe_.RoundTripThroughWindowManager());
  const ScreenRect client = probe_.ClientRect(program.window());
  std::cout << GetParam().name << " panel: client area " << client.width << "x" << client.height
            << " at (" << client.left << ", " << client.top << ")\n";
  EXPECT_EQ(client.width, 640);
  EXPECT_EQ(client.height, 480);
  EXPECT_EQ(client.left, GetParam().clientLeft);
  EXPECT_EQ(client.top, GetParam().clientTop);

  ASSERT_TRUE(program.WaitUntilFocused()) << "the window never got the keyboard focus";
  ASSERT_TRUE(PressKeys("Escape"));
  EXPECT_EQ(program.process().WaitForExit(Patience), 0);
}

INSTANTIATE_TEST_SUITE_P(
    PanelAlong, WindowsPlacement,
    testing::Values(Panel{"Bottom", DesktopProbe::Edge::Bottom, {0, 0, 1280, 924}, 320, 231},
                    Panel{"Top", DesktopProbe::Edge::Top, {0, 100, 1280, 924}, 320, 331},
                    Panel{"Left", DesktopProbe::Edge::Left, {100, 0, 1180, 1024}, 370, 281},
                    Panel{"Right", DesktopProbe::Edge::Right, {0, 0, 1180, 1024}, 270, 281}),
    [](const testing::TestParamInfo<Panel>& info) { return info.param.name; });

}  // namespace
