// What the window shows under the compositor: the frame of offset 0 at its first rest and
// again at a later one, device pixel for device pixel at the output's scale; and, under
// sway and weston, at the scales 2 and 3, and under sway at a scale that changes while it
// runs.
#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>

#include "shown_picture.h"
#include "wayland_program.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// One look at the screen: where the client area is, if it is there, and what it shows.
struct Look {
  Clock::time_point at;
  std::optional<ScreenRect> area;
  std::vector<platform::raster::Rgb> pixels;
  std::string differences;  // from the frame of offset 0; empty when it is that frame
};

Look LookAt(const Compositor& compositor) {
  Look look;
  std::string why;
  const std::optional<RgbImage> screen = compositor.Screenshot(&why);
  look.at = Clock::now();
  if (!screen) return look;
  look.area = FindClientArea(*screen, FrameOfOffsetZero(), compositor.Scale());
  if (!look.area) return look;
  look.pixels = AreaPixels(*screen, *look.area);
  look.differences = DifferencesFromFrameZero(compositor, *screen, *look.area);
  return look;
}

// The first rest: the very first look that finds the window, when it shows the frame of
// offset 0 (a window shows nothing before its first present, and no frame in motion is
// that frame), else the first picture that two looks in a row agree on, since a frame in
// motion lasts one tick of 20 ms and a look takes longer. The first way needs no second
// look within the rest's half second, which a loaded machine may not give. Keeps, in
// *firstFrame, the moment of the first look that found the frame of offset 0. None if it
// never came.
std::optional<Look> FirstSteadyPicture(const Compositor& compositor, WaylandProgram& program,
                                       std::optional<Clock::time_point>* firstFrame) {
  Look before;
  bool found = false;
  while (Clock::now() - program.started() < Patience &&
         !program.process().WaitForExit(std::chrono::milliseconds(0))) {
    Look look = LookAt(compositor);
    if (look.area && look.differences.empty() && !*firstFrame) *firstFrame = look.at;
    if (look.area && look.differences.empty() && !found) return look;
    found = found || look.area.has_value();
    if (look.area && before.area && *look.area == *before.area && look.pixels == before.pixels) {
      return look;
    }
    before = std::move(look);
  }
  return std::nullopt;
}

// Waits until the halves have moved and then rest joined again, and says what the area
// shows then: empty when it is the frame of offset 0 exactly, at the same place.
std::string NextRestAfterAMove(const Compositor& compositor, const ScreenRect& place) {
  bool moved = false;
  std::string last = "the halves never moved";
  const auto deadline = Clock::now() + Patience;
  while (Clock::now() < deadline) {
    const Look look = LookAt(compositor);
    if (!look.area) continue;
    if (!look.differences.empty()) {
      // In motion, or a rest that is not the frame of offset 0.
      moved = true;
      last = look.differences;
      continue;
    }
    if (moved) {
      return *look.area == place ? "" : "the window moved for the later rest";
    }
  }
  return "no later rest was the frame of offset 0; the last look: " + last;
}

void CheckTheRests(Compositor& compositor, const char* scaleName) {
  WaylandProgram program(compositor);
  std::optional<Clock::time_point> firstFrame;
  const std::optional<Look> first = FirstSteadyPicture(compositor, program, &firstFrame);
  ASSERT_TRUE(first) << "the window never held a picture still; the program's stderr:\n"
                     << program.process().Stderr();
  EXPECT_EQ(first->differences, "") << "the first rest";

  // The figures and the place are printed for the record: machines are shared, and the
  // looks come one grim or D-Bus call apart, so they bound the moment from above.
  if (firstFrame) {
    const double scale = compositor.Scale();
    const DevicePoint origin = compositor.OutputOrigin();
    const WindowSize output = compositor.OutputSize();
    const double left = (first->area->left - origin.x) / scale;
    const double top = (first->area->top - origin.y) / scale;
    const double execToFrame = Milliseconds(*firstFrame - program.started()).count();
    std::cout << std::fixed << std::setprecision(1) << compositor.name() << " at scale "
              << scaleName << ": exec to the frame of offset 0 on the screen " << execToFrame
              << " ms; the client area at (" << left << ", " << top << ") of the " << output.width
              << " x " << output.height << " output (centred: (" << (output.width - 640) / 2.0
              << ", " << (output.height - 480) / 2.0 << "))\n";
    testing::Test::RecordProperty("exec_to_first_frame_ms", static_cast<int>(execToFrame));
    testing::Test::RecordProperty("client_left", static_cast<int>(left));
    testing::Test::RecordProperty("client_top", static_cast<int>(top));
  }

  EXPECT_EQ(NextRestAfterAMove(compositor, *first->area), "") << "a later rest";
}

TEST(WaylandPicture, FirstRestAndALaterRestShowTheFrameOfOffsetZero) {
  CheckTheRests(SharedCompositor(), "its own");
}

class WaylandScale : public testing::TestWithParam<int> {};

TEST_P(WaylandScale, EachPicturePixelIsAUniformBlockAndTheRestsAreExact) {
  std::string why;
  const ScaleForATest scale(GetParam(), &why);
  if (scale.set()) {
    CheckTheRests(SharedCompositor(), std::to_string(GetParam()).c_str());
    return;
  }
  // A compositor told its scale only when it starts (weston, which filters the buffer of a
  // window at another scale as it draws it): one of the test's own, at this scale.
  std::string whyNot;
  const std::unique_ptr<Compositor> scaled =
      Compositor::Start(Compositor::Chosen(), &whyNot, GetParam());
  if (!scaled) GTEST_SKIP() << why << "; " << whyNot;
  CheckTheRests(*scaled, std::to_string(GetParam()).c_str());
}

INSTANTIATE_TEST_SUITE_P(WholeScales, WaylandScale, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Scale" + std::to_string(info.param);
                         });

TEST(WaylandScaleChange, TheRestAfterAChangeOfScaleIsAtTheNewScale) {
  Compositor& compositor = SharedCompositor();
  WaylandProgram program(compositor);
  std::optional<Clock::time_point> firstFrame;
  const std::optional<Look> first = FirstSteadyPicture(compositor, program, &firstFrame);
  ASSERT_TRUE(first) << "the window never held a picture still";
  ASSERT_EQ(first->differences, "") << "the first rest";
  std::string why;
  const ScaleForATest scale(2, &why);
  if (!scale.set()) GTEST_SKIP() << why;
  // The window stays where the compositor puts it at the new scale: wherever the next rest
  // is found.
  std::string next = "the window was never found at the new scale";
  const auto deadline = Clock::now() + Patience;
  bool moved = false;
  while (Clock::now() < deadline && !next.empty()) {
    const Look look = LookAt(compositor);
    if (!look.area) continue;
    if (!look.differences.empty()) {
      moved = true;
      next = look.differences;
    } else if (moved) {
      next = "";
    }
  }
  EXPECT_EQ(next, "") << "the rest after the change to scale 2";
}

// An output of scale 2 whose logical size, 640 x 360, has no room for a 640 x 480 window:
// the window is shown at the largest scale that fits, 1, in buffers of scale 2, so that it
// is 320 x 240 logical pixels and its picture 640 x 480 device pixels, 1 to 1, wholly on
// the output with room above it for the compositor's title bar.
TEST(WaylandSmallOutput, AWindowWithNoRoomAtTheScaleIsShownAtTheLargestThatFits) {
  Compositor& compositor = SharedCompositor();
  std::string why;
  constexpr int Width = 1280;
  constexpr int Height = 720;
  const bool set = compositor.SetMode(Width, Height, 2, &why);
  if (!set) GTEST_SKIP() << why;
  struct PutBack {
    ~PutBack() {
      std::string ignored;
      SharedCompositor().SetScale(1, &ignored);
    }
  } putBack;
  WaylandProgram program(compositor);
  std::optional<ScreenRect> area;
  std::string differences = "the picture was never found at 1 device pixel per picture pixel";
  const auto deadline = Clock::now() + Patience;
  while (Clock::now() < deadline && !differences.empty() &&
         !program.process().WaitForExit(std::chrono::milliseconds(0))) {
    const std::optional<RgbImage> screen = compositor.Screenshot(&why);
    if (!screen) continue;
    area = FindClientArea(*screen, FrameOfOffsetZero(), 1);
    if (!area) continue;
    differences = ScaledPictureDifferences(*screen, *area, FrameOfOffsetZero(), 1);
  }
  ASSERT_EQ(differences, "");
  std::cout << compositor.name() << " at scale 2 on " << Width << " x " << Height
            << ": the client area at (" << area->left << ", " << area->top << "), " << area->width
            << " x " << area->height << " device pixels\n";
  EXPECT_GE(area->left, 0);
  EXPECT_LE(area->left + area->width, Width);
  EXPECT_LE(area->top + area->height, Height);
  // sway centres the window with its title bar, some 25 logical pixels high, above it.
  EXPECT_GE(area->top, 2 * 20) << "no room for the title bar above the window";
}

// Made full screen by the compositor (kwin's script, as a shortcut does), the window hands
// the state back and its next rest is the frame of offset 0 at the same place as before:
// the compositor put it back where it was, not in the output's corner.
TEST(WaylandFullScreen, HandedBackTheWindowRestsWhereItWas) {
  Compositor& compositor = SharedCompositor();
  std::string why;
  WaylandProgram program(compositor);
  std::optional<Clock::time_point> firstFrame;
  const std::optional<Look> first = FirstSteadyPicture(compositor, program, &firstFrame);
  ASSERT_TRUE(first) << "the window never held a picture still";
  ASSERT_EQ(first->differences, "") << "the first rest";
  if (!compositor.MakeActiveWindowFullScreen(&why)) GTEST_SKIP() << why;
  EXPECT_EQ(NextRestAfterAMove(compositor, *first->area), "")
      << "after full screen, handed back; before it the client area was at (" << first->area->left
      << ", " << first->area->top << ")";
}

}  // namespace
