// On two monitors side by side with the primary one on the right, the program centres its
// frame on the primary monitor's work area, not on the whole screen nor on the left one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "private_desktop.h"
#include "running_program.h"
#include "window_managers.h"

namespace {

constexpr ScreenRect LeftMonitor{0, 0, 1280, 1024};
constexpr ScreenRect RightMonitor{1280, 0, 1280, 1024};

int FloorHalf(int value) {
  return static_cast<int>(std::floor(value / 2.0));
}

// The part of the work area on the monitor, as the desktop publishes both.
ScreenRect WorkAreaOn(const ScreenRect& monitor, const std::optional<ScreenRect>& workArea) {
  if (!workArea) return monitor;
  const int left = std::max(monitor.left, workArea->left);
  const int top = std::max(monitor.top, workArea->top);
  const int right = std::min(monitor.left + monitor.width, workArea->left + workArea->width);
  const int bottom = std::min(monitor.top + monitor.height, workArea->top + workArea->height);
  return ScreenRect{left, top, right - left, bottom - top};
}

TEST(TwoMonitors, FrameIsCentredOnThePrimaryMonitorOnTheRight) {
  SKIP_WHERE_THE_WINDOW_MANAGER_CANNOT("TwoMonitors");
  std::string why;
  // The monitors are there before the window manager starts, as on a real desktop. A server
  // whose last client leaves starts afresh, without them, unless it is told not to.
  std::unique_ptr<Desktop> desktop = Desktop::Start(
      {"-screen", "0", "2560x1024x24", "-noreset"}, &why, [](const std::string& name) {
        return DesktopProbe(name).SetMonitors({LeftMonitor, RightMonitor}, 1);
      });
  ASSERT_TRUE(desktop) << why;
  DesktopProbe probe(desktop->DisplayName());
  const std::optional<ScreenRect> primary = probe.PrimaryMonitor();
  ASSERT_TRUE(primary);
  ASSERT_EQ(primary->left, RightMonitor.left);

  RunningProgram program(probe, desktop->DisplayName());
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  ASSERT_TRUE(program.WaitUntilSettled());

  const ScreenRect area = WorkAreaOn(*primary, probe.WorkArea());
  ScreenRect outer = probe.OuterRect(program.window());
  const int centredLeft = FloorHalf(area.left + area.left + area.width - outer.width);
  const int centredTop = FloorHalf(area.top + area.top + area.height - outer.height);
  // The window manager may take a moment more to carry out the one move.
  probe.WaitFor([&] {
    outer = probe.OuterRect(program.window());
    return std::abs(outer.left - centredLeft) <= 1 && std::abs(outer.top - centredTop) <= 1;
  });
  std::cout << ChosenWindowManager().name << ": primary work area " << area.width << "x"
            << area.height << " at (" << area.left << ", " << area.top << "); outer frame "
            << outer.width << "x" << outer.height << " at (" << outer.left << ", " << outer.top
            << "), centred at (" << centredLeft << ", " << centredTop << ")\n";
  EXPECT_NEAR(outer.left, centredLeft, 1);
  EXPECT_NEAR(outer.top, centredTop, 1);
}

}  // namespace
