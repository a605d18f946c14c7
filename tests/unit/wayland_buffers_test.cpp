// The Wayland window's own bookkeeping, apart from any compositor: which of its buffers a
// present may write (never one the compositor holds), what each must be given so that it
// shows the whole picture (what changed since it was last shown), and the scale its
// buffers are made at.
#if QUORVANTEL_HAS_WAYLAND

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/portable/display/wayland/buffer_ledger.h"
#include "platform/portable/display/wayland/screen_scale.h"

namespace {

using platform::display::wayland::BufferLedger;
using platform::display::wayland::ChooseScale;
using platform::display::wayland::FitWholeScale;
using platform::display::wayland::WholeScales;
using platform::raster::PixelArea;
using platform::raster::PixelRect;
using platform::raster::Scale;

PixelArea AreaOf(std::initializer_list<PixelRect> rects) {
  PixelArea area;
  for (const PixelRect& rect : rects) area.Add(rect);
  return area;
}

// Whether every pixel of `rect` is in the area, and how many pixels the area has.
bool Covers(const PixelArea& area, const PixelRect& rect) {
  return AreaOf({rect}).Pixels() == [&] {
    std::int64_t inside = 0;
    for (const PixelRect& part : area.rects()) {
      const PixelRect shared = platform::raster::Intersection(part, rect);
      if (!platform::raster::IsEmpty(shared)) {
        inside += std::int64_t{shared.right - shared.left} * (shared.bottom - shared.top);
      }
    }
    return inside;
  }();
}

constexpr PixelRect A{10, 10, 20, 20};  // 100 pixels
constexpr PixelRect B{30, 30, 50, 40};  // 200 pixels
constexpr PixelRect C{0, 0, 5, 4};      // 20 pixels

TEST(WaylandBuffers, EachBufferIsGivenWhatChangedSinceItWasLastShown) {
  BufferLedger ledger(64, 48);
  // The first present: no buffer yet; a new one lacks the whole picture.
  ASSERT_FALSE(ledger.ChooseFree());
  const int first = ledger.Add();
  EXPECT_EQ(ledger.Fill(first, AreaOf({A})).Pixels(), 64 * 48);
  EXPECT_TRUE(ledger.Held(first));

  // The compositor still holds the first: a second buffer, whole again.
  ASSERT_FALSE(ledger.ChooseFree());
  const int second = ledger.Add();
  EXPECT_EQ(ledger.Fill(second, AreaOf({B})).Pixels(), 64 * 48);
  // The first lacks what the second showed anew.
  EXPECT_EQ(ledger.Lacks(first).Pixels(), 200);
  EXPECT_TRUE(Covers(ledger.Lacks(first), B));
  EXPECT_TRUE(ledger.Lacks(second).empty());

  // The first is let go of: the next present writes it, with its own lack and the change.
  ledger.Release(first);
  ASSERT_EQ(ledger.ChooseFree(), first);
  const PixelArea written = ledger.Fill(first, AreaOf({C}));
  EXPECT_EQ(written.Pixels(), 220);
  EXPECT_TRUE(Covers(written, B));
  EXPECT_TRUE(Covers(written, C));
  EXPECT_TRUE(ledger.Lacks(first).empty());
  EXPECT_EQ(ledger.Lacks(second).Pixels(), 20);
  EXPECT_TRUE(Covers(ledger.Lacks(second), C));
}

TEST(WaylandBuffers, AHeldBufferIsNeverChosenAndOfTheFreeOnesTheLeastLacking) {
  // Each step shows a change in a buffer (which the compositor then holds) or has the
  // compositor let go of one; three buffers, each shown once whole to begin with.
  struct Step {
    bool show;  // else: the compositor releases it
    int buffer;
    std::optional<PixelRect> changed;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::optional<int> chosen;
  };
  const Case cases[] = {
      {"all three held: none, the present waits for a release", {}, std::nullopt},
      {"the one let go of, though it lacks the most",
       {{true, 0, B}, {true, 1, A}, {false, 0, {}}},
       0},
      {"of two let go of, the one lacking less",
       // 0 lacks A and B, 1 lacks B.
       {{true, 1, A}, {true, 2, B}, {false, 0, {}}, {false, 1, {}}},
       1},
      {"of two let go of, lacking alike: the first", {{false, 0, {}}, {false, 2, {}}}, 0},
  };
  for (const Case& c : cases) {
    BufferLedger ledger(64, 48);
    for (int i = 0; i < BufferLedger::MostBuffers; ++i) ledger.Fill(ledger.Add(), {});
    for (const Step& step : c.steps) {
      if (step.show) {
        ledger.Fill(step.buffer, step.changed ? AreaOf({*step.changed}) : PixelArea{});
      } else {
        ledger.Release(step.buffer);
      }
    }
    EXPECT_EQ(ledger.ChooseFree(), c.chosen) << c.name;
  }
}

TEST(WaylandBuffers, TheScaleIsTheCompositorsFractionalOneOrTheOutputsWholeOne) {
  struct Case {
    const char* name;
    std::optional<int> preferred120;
    bool viewport;
    std::optional<int> preferredWhole;  // wl_surface.preferred_buffer_scale
    std::vector<int> entered;
    std::vector<int> outputs;
    Scale scale;
  };
  const Case cases[] = {
      {"no output told yet", std::nullopt, false, std::nullopt, {}, {}, Scale::Whole(1)},
      {"on an output of scale 2", std::nullopt, false, std::nullopt, {2}, {1, 2}, Scale::Whole(2)},
      {"on two outputs: the larger",
       std::nullopt,
       false,
       std::nullopt,
       {1, 3},
       {1, 3},
       Scale::Whole(3)},
      {"on none yet: the largest output",
       std::nullopt,
       false,
       std::nullopt,
       {},
       {1, 3},
       Scale::Whole(3)},
      {"the outputs it is on, not the others",
       std::nullopt,
       false,
       std::nullopt,
       {1},
       {1, 3},
       Scale::Whole(1)},
      {"fractional 1.5 with a viewport", 180, true, std::nullopt, {2}, {2}, Scale{3, 2}},
      {"fractional 1.25 with a viewport", 150, true, std::nullopt, {2}, {2}, Scale{5, 4}},
      {"fractional 1 with a viewport", 120, true, std::nullopt, {2}, {2}, Scale{1, 1}},
      {"fractional without a viewport: whole", 180, false, std::nullopt, {2}, {2}, Scale::Whole(2)},
      {"a viewport, no fractional scale told yet",
       std::nullopt,
       true,
       std::nullopt,
       {2},
       {2},
       Scale::Whole(2)},
      {"the whole scale the compositor prefers",
       std::nullopt,
       false,
       3,
       {2},
       {1, 2},
       Scale::Whole(3)},
      {"the preferred whole scale before any output",
       std::nullopt,
       false,
       2,
       {},
       {},
       Scale::Whole(2)},
      {"the preferred whole scale below the outputs'",
       std::nullopt,
       false,
       1,
       {2},
       {2},
       Scale::Whole(1)},
      {"fractional with a viewport over the whole hint", 180, true, 2, {2}, {2}, Scale{3, 2}},
      {"fractional without a viewport: the whole hint", 180, false, 3, {2}, {2}, Scale::Whole(3)},
      {"a preferred whole scale of 0: the outputs'",
       std::nullopt,
       false,
       0,
       {2},
       {2},
       Scale::Whole(2)},
  };
  for (const Case& c : cases) {
    const Scale chosen =
        ChooseScale(c.preferred120, c.viewport, c.preferredWhole, c.entered, c.outputs);
    EXPECT_EQ(chosen.numerator, c.scale.numerator) << c.name;
    EXPECT_EQ(chosen.denominator, c.scale.denominator) << c.name;
  }
}

// Where the output's logical size has no room for the 640 x 480 window at its scale s, the
// picture goes at the largest k < s that fits, in buffers still at s, so that the window is
// 640 k / s x 480 k / s logical pixels and each picture pixel a k x k block of device
// pixels; a k that makes no whole number of logical pixels is passed over.
TEST(WaylandBuffers, AWindowTooLargeForItsOutputTakesTheLargestScaleThatFits) {
  struct Case {
    const char* name;
    int outputScale;
    PixelRect room;  // logical pixels
    WholeScales chosen;
  };
  const Case cases[] = {
      {"room for it at 1", 1, {0, 0, 1024, 768}, {1, 1}},
      {"no room at 1: nothing smaller", 1, {0, 0, 320, 240}, {1, 1}},
      {"room for it at 2", 2, {0, 0, 640, 480}, {2, 2}},
      {"1280 x 720 at 2: 640 x 360 holds no 640 x 480", 2, {0, 0, 640, 360}, {1, 2}},
      {"too narrow by a pixel", 2, {0, 0, 639, 480}, {1, 2}},
      {"too low by a pixel", 2, {0, 0, 640, 479}, {1, 2}},
      {"room for 3 of 4", 4, {0, 0, 480, 360}, {3, 4}},
      {"room for 2 of 4", 4, {0, 0, 479, 360}, {2, 4}},
      {"at 3, 1 and 2 make no whole logical size", 3, {0, 0, 600, 400}, {3, 3}},
      {"no size told", 2, {0, 0, 0, 0}, {2, 2}},
      {"a scale of 0 is 1", 0, {0, 0, 1024, 768}, {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitWholeScale(c.outputScale, c.room, 640, 480), c.chosen) << c.name;
  }
}

}  // namespace

#endif
