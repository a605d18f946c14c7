// The program centres its whole frame, caption included, on the work area, which a panel
// may have made smaller than the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "desktop_probe.h"
#include "private_desktop.h"
#include "running_program.h"
#include "window_managers.h"

namespace {

constexpr int PanelHeight = 100;

// The desktop with a panel along the bottom of the screen that reserves its height.
class BottomPanel : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WHERE_THE_WINDOW_MANAGER_CANNOT("WorkAreaOfAPanel");
    heightBefore_ = WorkAreaHeight();
    panel_ = probe_.MapPanel(DesktopProbe::Edge::Bottom, PanelHeight);
    ASSERT_TRUE(probe_.WaitFor([&] {
      const std::optional<ScreenRect> area = probe_.WorkArea();
      return area && area->top + area->height == probe_.ScreenHeight() - PanelHeight;
    })) << "the work area did not shrink for the panel";
  }

  void TearDown() override {
    if (!panel_) return;
    probe_.DestroyWindow(panel_);
    // The other tests expect the work area as it was (the whole screen where the window
    // manager had published none).
    const int expected = heightBefore_ < 0 ? probe_.ScreenHeight() : heightBefore_;
    EXPECT_TRUE(probe_.WaitFor([&] { return WorkAreaHeight() == expected; }));
  }

  int WorkAreaHeight() const {
    const std::optional<ScreenRect> area = probe_.WorkArea();
    return area ? area->height : -1;
  }

  DesktopProbe probe_{PrivateDesktop::DisplayName()};
  WindowId panel_ = 0;
  int heightBefore_ = 0;
};

int FloorHalf(int value) {
  return static_cast<int>(std::floor(value / 2.0));
}

TEST_F(BottomPanel, ProgramCentresItsFrameOnTheWorkArea) {
  const ScreenRect area = *probe_.WorkArea();
  RunningProgram program(probe_);
  std::string why;
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  ASSERT_TRUE(probe_.RoundTripThroughWindowManager());

  const Extents frame = probe_.FrameOf(program.window());
  const ScreenRect client = probe_.ClientRect(program.window());
  const ScreenRect outer = probe_.OuterRect(program.window());
  const int centredLeft = FloorHalf(area.left + area.left + area.width - outer.width);
  const int centredTop = FloorHalf(area.top + area.top + area.height - outer.height);

  std::cout << ChosenWindowManager().name << ": work area " << area.width << "x" << area.height
            << " at (" << area.left << ", " << area.top << "); frame extents left " << frame.left
            << ", right " << frame.right << ", top " << frame.top << ", bottom " << frame.bottom
            << "; outer frame " << outer.width << "x" << outer.height << " at (" << outer.left
            << ", " << outer.top << "), centred at (" << centredLeft << ", " << centredTop
            << "); client area " << client.width << "x" << client.height << " at (" << client.left
            << ", " << client.top << ")\n";
  RecordProperty("outer_left", outer.left);
  RecordProperty("outer_top", outer.top);
  RecordProperty("outer_width", outer.width);
  RecordProperty("outer_height", outer.height);

  EXPECT_EQ(client.width, 640);
  EXPECT_EQ(client.height, 480);
  EXPECT_NEAR(outer.left, centredLeft, 1);
  EXPECT_NEAR(outer.top, centredTop, 1);
}

}  // namespace
