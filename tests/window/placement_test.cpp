// The program centres its whole frame on the work area, which a panel may have made
// smaller than the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "desktop_probe.h"
#include "private_desktop.h"
#include "running_program.h"

namespace {

// Checks where the program puts its window when a bottom panel has shrunk the work area. The
// fixture maps the panel and waits for the work area to follow before the test starts the program.
// The test then adds the frame extents to the client area and compares the outer corner with the
// centred position.
constexpr int PanelHeight = 100;

// The desktop with a panel along the bottom of the screen that reserves its height.
class BottomPanel : public testing::Test {
 protected:
  void SetUp() override {
    panel_ = probe_.MapBottomPanel(PanelHeight);
    // The program must not start earlier, or it could centre itself on the full screen. A fatal
    // failure here skips the test body, which dereferences the work area.
    ASSERT_TRUE(probe_.WaitFor([&] {
      return WorkAreaHeight() == probe_.ScreenHeight() - PanelHeight;
    })) << "the work area did not shrink for the panel";
  }

  void TearDown() override {
    probe_.DestroyWindow(panel_);
    // The other tests expect the whole screen again.
    EXPECT_TRUE(probe_.WaitFor([&] { return WorkAreaHeight() == probe_.ScreenHeight(); }));
  }

  int WorkAreaHeight() const {
    const std::optional<ScreenRect> area = probe_.WorkArea();
    // No height matches -1, so the waits go on while no work area is known.
    return area ? area->height : -1;
  }

  DesktopProbe probe_{PrivateDesktop::DisplayName()};
  WindowId panel_ = 0;
};

// Rounds down for negative values too, as when the frame is larger than the area: -3 gives -2,
// where integer division would give -1.
int FloorHalf(int value) {
  return static_cast<int>(std::floor(value / 2.0));
}

TEST_F(BottomPanel, ProgramCentresItsFrameOnTheWorkArea) {
  const ScreenRect area = *probe_.WorkArea();
  RunningProgram program(probe_);
  std::string why;
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  ASSERT_TRUE(probe_.RoundTripThroughWindowManager());

  const std::optional<Extents> frame = probe_.FrameExtents(program.window());
  ASSERT_TRUE(frame) << "the window manager set no _NET_FRAME_EXTENTS";
  const ScreenRect client = probe_.ClientRect(program.window());
  const int outerWidth = client.width + frame->left + frame->right;
  const int outerHeight = client.height + frame->top + frame->bottom;
  const int outerLeft = client.left - frame->left;
  const int outerTop = client.top - frame->top;

  std::cout << "work area " << area.width << "x" << area.height << " at (" << area.left << ", "
            << area.top << "); frame extents left " << frame->left << ", right " << frame->right
            << ", top " << frame->top << ", bottom " << frame->bottom << "; outer frame "
            << outerWidth << "x" << outerHeight << " at (" << outerLeft << ", " << outerTop
            << "); client area " << client.width << "x" << client.height << " at (" << client.left
            << ", " << client.top << ")\n";
  RecordProperty("outer_left", outerLeft);
  RecordProperty("outer_top", outerTop);
  RecordProperty("outer_width", outerWidth);
  RecordProperty("outer_height", outerHeight);

  const int areaRight = area.left + area.width;
  const int areaBottom = area.top + area.height;
  // The sum of both edges less the outer size is twice the centred position: edges 0 and 924 with
  // an outer size of 401 give 523, halved and floored to 261.
  EXPECT_EQ(outerLeft, FloorHalf(area.left + areaRight - outerWidth));
  EXPECT_EQ(outerTop, FloorHalf(area.top + areaBottom - outerHeight));
}

}  // namespace
