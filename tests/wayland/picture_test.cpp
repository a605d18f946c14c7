// What the window shows under the compositor: the frame of offset 0 at its first rest and
// again at a later one, device pixel for device pixel at the output's scale; and, under
// sway and weston, at the scales 2 and 3, and under sway at a scale that changes while it
// runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <iostream>

#include "shown_picture.h"
#include "wayland_program.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// One look at the screen, or at a part of it: where the client area is, if it is there,
// what was read, and what the area shows.
struct Look {
  Clock::time_point at;
  std::optional<ScreenRect> area;  // on the screen
  RgbImage shot;                   // the screen, or the part of it that was read
  ScreenRect shotAt;               // where the shot lies on the screen
  double scale = 1;                // the output's, at which the area shows the picture
  bool frameZero = false;          // whether the area shows the frame of offset 0 exactly
};

// What the look's area shows unlike the frame of offset 0; empty when it is that frame.
// Worked out only when asked for: the account goes over the area three times, too slow
// for every look at a large screen in motion.
std::string Differences(const Look& look) {
  if (!look.area) return "the client area was not found";
  if (look.frameZero) return "";
  const ScreenRect inShot{look.area->left - look.shotAt.left, look.area->top - look.shotAt.top,
                          look.area->width, look.area->height};
  return ScaledPictureDifferences(look.shot, inShot, FrameOfOffsetZero(), look.scale, look.shotAt);
}

// How many looks a case made and how long they took, for the record.
struct LookTimes {
  int looks = 0;
  Milliseconds total{0};
  Milliseconds longest{0};
};
LookTimes lookTimes;

std::optional<RgbImage> Read(const Compositor& compositor, const std::optional<ScreenRect>& part,
                             Look* look) {
  std::string why;
  const Clock::time_point start = Clock::now();
  std::optional<RgbImage> shot =
      part ? compositor.ScreenshotOf(*part, &why) : compositor.Screenshot(&why);
  look->at = Clock::now();
  look->scale = compositor.Scale();
  if (part) look->shotAt = *part;
  ++lookTimes.looks;
  lookTimes.total += look->at - start;
  lookTimes.longest = std::max(lookTimes.longest, Milliseconds(look->at - start));
  return shot;
}

// A look that searches for the client area: in the whole screen, or in `part` of it.
Look LookFor(const Compositor& compositor, const std::optional<ScreenRect>& part = std::nullopt) {
  Look look;
  std::optional<RgbImage> shot = Read(compositor, part, &look);
  if (!shot) return look;
  look.shot = std::move(*shot);
  const std::optional<ScreenRect> found =
      FindClientArea(look.shot, FrameOfOffsetZero(), compositor.Scale());
  if (!found) return look;
  look.area = ScreenRect{look.shotAt.left + found->left, look.shotAt.top + found->top, found->width,
                         found->height};
  look.frameZero = ShowsPicture(look.shot, *found, FrameOfOffsetZero(), look.scale);
  return look;
}

// A look at the client area where it was found, and at nothing else: what it shows there.
Look LookAtPlace(const Compositor& compositor, const ScreenRect& place) {
  Look look;
  std::optional<RgbImage> shot = Read(compositor, place, &look);
  if (!shot) return look;
  look.shot = std::move(*shot);
  look.area = place;
  look.frameZero =
      ShowsPicture(look.shot, {0, 0, place.width, place.height}, FrameOfOffsetZero(), look.scale);
  return look;
}

// Whether two looks found the client area at the same place showing the same pixels.
bool SamePicture(const Look& one, const Look& other) {
  if (!one.area || !other.area || *one.area != *other.area) return false;
  const ScreenRect& area = *one.area;
  for (int y = area.top; y < area.top + area.height; ++y) {
    const auto row = [&](const Look& look) {
      return look.shot.pixels.begin() +
             static_cast<std::ptrdiff_t>(y - look.shotAt.top) * look.shot.width +
             (area.left - look.shotAt.left);
    };
    if (std::memcmp(&*row(one), &*row(other),
                    static_cast<std::size_t>(area.width) * sizeof(platform::raster::Rgb)) != 0) {
      return false;
    }
  }
  return true;
}

// The part of the screen that holds the client area at every rest, once a look has found
// it at `found`: a look in motion finds the dark panel's corner, and so the area, moved
// left with its half by up to 100 picture pixels, so the part reaches that much further
// right, and as far left, where a rest that is not the frame of offset 0 may be found;
// cut to the screen.
ScreenRect PartAround(const ScreenRect& found, double scale, const Look& look) {
  const int margin = static_cast<int>(std::ceil(100 * scale));
  const int left = std::max(found.left - margin, look.shotAt.left);
  const int right = std::min(found.left + found.width + margin, look.shotAt.left + look.shot.width);
  return {left, found.top, right - left, found.height};
}

// A picture in motion lasts one tick of 20 ms; one that the looks find unchanged for 200
// ms, ten ticks and two fifths of the rest, is at a rest, whether the looks are quick (a
// part of the screen) or slow (two then span this), and a look that finds the window as
// late as 250 ms into the rest still has the time to see it held. Two looks in a row alone were not
// enough: on a busy machine the compositor and the X server behind it may show no new frame between
// two quick looks, and under the sanitizers two slow whole looks of scale 3 once agreed on a frame
// in motion that stayed on the screen between them.
constexpr Milliseconds HeldStill{200};

// The first rest: the very first look that finds the window, when it shows the frame of
// offset 0 (a window shows nothing before its first present, and no frame in motion is
// that frame), else the first picture that the looks in a row find unchanged for
// HeldStill. The first way needs no second look within the rest's half second, which a
// loaded machine may not give. Once the window is found, the looks read only the part of
// the screen around it, far fewer pixels on a large scaled screen. Keeps, in
// *firstFrame, the moment of the first look that found the frame of offset 0. None if it
// never came.
std::optional<Look> FirstSteadyPicture(const Compositor& compositor, WaylandProgram& program,
                                       std::optional<Clock::time_point>* firstFrame) {
  Look before;
  Clock::time_point stillSince;
  std::optional<ScreenRect> part;
  while (Clock::now() - program.started() < Patience &&
         !program.process().WaitForExit(std::chrono::milliseconds(0))) {
    Look look = LookFor(compositor, part);
    if (look.frameZero && !*firstFrame) *firstFrame = look.at;
    if (look.frameZero && !part) return look;
    if (look.area && !part) part = PartAround(*look.area, compositor.Scale(), look);
    if (SamePicture(look, before)) {
      if (look.at - stillSince >= HeldStill) return look;
    } else {
      stillSince = look.at;
    }
    before = std::move(look);
  }
  return std::nullopt;
}

// Waits until the halves have moved and then rest joined again, and says what the client
// area at `place` shows then: empty when it is the frame of offset 0 exactly. The looks read
// that area alone: a window that has gone elsewhere never shows the frame there, and a last
// look at the whole screen then says where it went.
std::string NextRestAfterAMove(const Compositor& compositor, const ScreenRect& place) {
  std::optional<Look> moved;  // the last look that did not show the frame
  const auto deadline = Clock::now() + Patience;
  while (Clock::now() < deadline) {
    Look look = LookAtPlace(compositor, place);
    if (look.shot.pixels.empty()) continue;
    if (!look.frameZero) {
      // In motion, a rest that is not the frame of offset 0, or the window gone elsewhere.
      moved = std::move(look);
      continue;
    }
    if (moved) return "";
  }
  const Look whole = LookFor(compositor);
  const std::string where = whole.area ? "at (" + std::to_string(whole.area->left) + ", " +
                                             std::to_string(whole.area->top) + ")"
                                       : "nowhere";
  return "no later rest was the frame of offset 0 at (" + std::to_string(place.left) + ", " +
         std::to_string(place.top) +
         "); the last look: " + (moved ? Differences(*moved) : "the halves never moved") +
         "\n  a look at the whole screen then found the window " + where;
}

void CheckTheRests(Compositor& compositor, const char* scaleName) {
  WaylandProgram program(compositor);
  lookTimes = {};
  std::optional<Clock::time_point> firstFrame;
  const std::optional<Look> first = FirstSteadyPicture(compositor, program, &firstFrame);
  ASSERT_TRUE(first) << "the window never held a picture still; the program's stderr:\n"
                     << program.process().Stderr();
  EXPECT_EQ(Differences(*first), "") << "the first rest";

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
  std::cout << std::fixed << std::setprecision(1) << compositor.name() << " at scale " << scaleName
            << ": " << lookTimes.looks << " looks at the screen, "
            << lookTimes.total.count() / std::max(lookTimes.looks, 1)
            << " ms each on average, the longest " << lookTimes.longest.count() << " ms\n";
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
  ASSERT_EQ(Differences(*first), "") << "the first rest";
  std::string why;
  const ScaleForATest scale(2, &why);
  if (!scale.set()) GTEST_SKIP() << why;
  // The window stays where the compositor puts it at the new scale: wherever the next rest
  // is found.
  std::optional<Look> moved;  // the last look at the new scale that did not show the frame
  bool rested = false;
  const auto deadline = Clock::now() + Patience;
  while (Clock::now() < deadline && !rested) {
    Look look = LookFor(compositor);
    if (!look.area) continue;
    if (!look.frameZero) {
      moved = std::move(look);
    } else {
      rested = moved.has_value();
    }
  }
  EXPECT_EQ(rested  ? ""
            : moved ? Differences(*moved)
                    : "the window was never found at the new scale",
            "")
      << "the rest after the change to scale 2";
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
  ASSERT_EQ(Differences(*first), "") << "the first rest";
  if (!compositor.MakeActiveWindowFullScreen(&why)) GTEST_SKIP() << why;
  EXPECT_EQ(NextRestAfterAMove(compositor, *first->area), "")
      << "after full screen, handed back; before it the client area was at (" << first->area->left
      << ", " << first->area->top << ")";
}

}  // namespace
