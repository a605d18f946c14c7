// What the window shows first is the frame for the split offset 0, pixel for pixel as the
// frame tool draws it, and it shows it as soon as it is on the screen, whatever the window
// manager says (or never says) of its frame.
#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>

#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"
#include "window_managers.h"
#include "window_mapping.h"

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

TEST(ReferenceFrame, FirstRestShowsTheFrameOfOffsetZero) {
  CheckFirstDrawnPictureIsTheFrameOfOffsetZero();
}

// The moments are read off the window itself: when the server reports it mapped, and when
// its contents are first the frame of offset 0. They are printed for the record only
// (machines are shared, and this is no measure to hold a test to); the goal is the first
// frame within 50 ms of the mapping.
TEST(ReferenceFrame, FirstFrameFollowsTheMapping) {
  std::string why;
  const std::optional<RgbImage> expected = FrameToolPicture("0", &why);
  ASSERT_TRUE(expected) << why;

  MappingWatch watch(PrivateDesktop::DisplayName());
  DesktopProbe probe(PrivateDesktop::DisplayName());
  const auto started = std::chrono::steady_clock::now();
  RunningProgram program(probe);
  const std::optional<MappingWatch::Mapped> mapped =
      watch.WaitForMapping(program.process().pid(), Patience, &why);
  ASSERT_TRUE(mapped) << why;

  // Looks at the window without a pause until it shows the frame; the moment is the end of
  // the first look that found it whole.
  std::optional<std::chrono::steady_clock::time_point> drawn;
  while (!drawn && std::chrono::steady_clock::now() - mapped->at < Patience) {
    const std::optional<std::vector<platform::raster::Rgb>> shown =
        probe.Screenshot(mapped->window);
    if (shown && PictureDifferences(*shown, *expected).empty()) {
      drawn = std::chrono::steady_clock::now();
    }
  }
  ASSERT_TRUE(drawn) << "the window never showed the frame of offset 0";

  const double toMapping = Milliseconds(mapped->at - started).count();
  const double mappingToFrame = Milliseconds(*drawn - mapped->at).count();
  const double toFrame = Milliseconds(*drawn - started).count();
  std::cout << std::fixed << std::setprecision(1) << ChosenWindowManager().name
            << ": exec to mapped " << toMapping << " ms, mapped to the first frame "
            << mappingToFrame << " ms, exec to the first frame " << toFrame << " ms\n";
  RecordProperty("exec_to_mapped_ms", static_cast<int>(toMapping));
  RecordProperty("mapped_to_first_frame_ms", static_cast<int>(mappingToFrame));
  RecordProperty("exec_to_first_frame_ms", static_cast<int>(toFrame));
}

}  // namespace
