// A storm of input and requests from another client while the program animates. The
// program takes it all, never changes the size of its client area, and afterwards still
// animates and ends on Escape as always.
#include "input_storm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "screen_sampling.h"
#include "shown_program.h"

namespace {

constexpr WindowSize ClientSize{640, 480};

// The soak sends more; the normal test run sends this many.
int StormEvents() {
  const char* events = std::getenv("QUORVANTEL_STORM_EVENTS");
  return events && std::atoi(events) > 0 ? std::atoi(events) : 10000;
}

std::string Describe(const std::vector<WindowSize>& sizes) {
  std::ostringstream text;
  for (const WindowSize& size : sizes) text << " " << size.width << "x" << size.height;
  return text.str();
}

using Storm = ShownProgram;

TEST_F(Storm, LeavesTheProgramAnimatingAt640x480AndEndingOnEscape) {
  ASSERT_EQ(probe_.SizeOf(window()), ClientSize);
  ASSERT_TRUE(program_.WaitUntilFocused()) << "the window never got the keyboard focus";

  InputStorm storm(PrivateDesktop::DisplayName(), window(), ClientSize);
  StormReport report = storm.Blow(StormEvents());
  ASSERT_TRUE(probe_.RoundTripThroughWindowManager());
  std::optional<int> ended = program_.process().WaitForExit(std::chrono::milliseconds(0));
  ASSERT_FALSE(ended) << "the storm ended the program with status " << *ended << ":\n"
                      << program_.process().Stderr();
  storm.CollectSizes(&report);
  ASSERT_EQ(report.stopped, "") << "the storm stopped early; the client area was given"
                                << Describe(report.otherSizes);

  EXPECT_TRUE(report.otherSizes.empty())
      << "the client area was given other sizes:" << Describe(report.otherSizes);
  EXPECT_EQ(probe_.SizeOf(window()), ClientSize);

  // The program may still be working through what the storm left queued; once through,
  // it animates again.
  storm.MapAndFocus();
  int frames = 0;
  EXPECT_TRUE(probe_.WaitFor([&] {
    frames = DistinctFramesWithin(probe_, window(), std::chrono::seconds(1));
    return frames >= 5;
  })) << "the program no longer animates: "
      << frames << " different frames in a second";

  std::cout << "storm: " << report.events << " events in " << report.took.count() << " ms (";
  for (const auto& [kind, count] : report.eventsByKind) std::cout << " " << kind << " " << count;
  std::cout << " ); afterwards " << frames << " different frames in a second, client area "
            << probe_.SizeOf(window()).value_or(WindowSize{}).width << "x"
            << probe_.SizeOf(window()).value_or(WindowSize{}).height << "\n";

  ASSERT_TRUE(probe_.WaitFor([&] {
    storm.MapAndFocus();
    return probe_.FocusedWindow() == window();
  })) << "the window did not get the keyboard focus back";
  std::string errors;
  ASSERT_EQ(RunToEnd({"xdotool", "key", "Escape"}, &errors), 0) << errors;
  EXPECT_EQ(program_.process().WaitForExit(Patience), 0);
  EXPECT_EQ(program_.process().Stderr(), "");
}

}  // namespace
