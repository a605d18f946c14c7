// The window comes up at once, without waiting on answers a window manager may never give,
// and asks for the focus as of a real moment of the server's, so that the window manager
// has nothing to complain about.
#include <gtest/gtest.h>

#include <iostream>

#include "person_endings.h"
#include "private_desktop.h"
#include "running_program.h"
#include "window_managers.h"

namespace {

TEST(Showing, ShowsTheWindowWithARealUserTimeAndLeavesTheWindowManagerNothingToWarnAbout) {
  const std::size_t logBefore = PrivateDesktop::WindowManagerLog().size();
  DesktopProbe probe(PrivateDesktop::DisplayName());
  const auto started = std::chrono::steady_clock::now();
  RunningProgram program(probe);
  std::string why;
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  // For the record only: machines are shared, and this is no measure to hold a test to.
  const auto shownAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  std::cout << ChosenWindowManager().name << ": shown " << shownAfter.count()
            << " ms after the start\n";
  RecordProperty("shown_after_ms", static_cast<int>(shownAfter.count()));

  const std::vector<long> userTime = probe.Longs(program.window(), "_NET_WM_USER_TIME");
  ASSERT_EQ(userTime.size(), 1u) << "no _NET_WM_USER_TIME";
  EXPECT_NE(userTime[0], 0) << "a user time of 0 asks the window manager not to focus it";
  ASSERT_TRUE(program.WaitUntilFocused()) << "the window never got the keyboard focus";
  // The program asks for the focus once it has placed the window for its real frame.
  const auto focusedAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  std::cout << ChosenWindowManager().name << ": focused " << focusedAfter.count()
            << " ms after the start\n";
  RecordProperty("focused_after_ms", static_cast<int>(focusedAfter.count()));
  ASSERT_TRUE(program.WaitUntilSettled());
  ASSERT_TRUE(PressKeys("Escape"));
  EXPECT_EQ(program.process().WaitForExit(Patience), 0);

  // What the window manager said meanwhile: about a time stamp of 0, say.
  const std::string log = PrivateDesktop::WindowManagerLog().substr(logBefore);
  EXPECT_EQ(log.find("Buggy client"), std::string::npos) << log;
}

}  // namespace
