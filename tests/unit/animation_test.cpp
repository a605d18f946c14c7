// The split animation over whole periods from start-up: ticked directly with no window,
// which offset each tick draws at and which ticks rest; and in the program's own run, the
// frame that each tick puts on the screen, read back from the in-memory display.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "memory_display_fixture.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"
#include "scenarios/event_flow_scenarios.h"

namespace {

struct TickRecord {
  float offsetDrawn;
  bool rested;
};

// The sequence as the animation is meant to run: the opening rest at 0, the first ascent
// to 100 in whole pixels, then from the first descent on a 202-tick period of odd halves
// between -0.5 (with a rest) and 100.5.
std::vector<TickRecord> ExpectedTicks(int count) {
  std::vector<TickRecord> ticks{{0.0f, true}};
  for (int v = 1; v <= 100; ++v) ticks.push_back({static_cast<float>(v), false});
  while (static_cast<int>(ticks.size()) < count) {
    for (int k = 199; k >= 1; k -= 2) ticks.push_back({k / 2.0f, false});  // 99.5 .. 0.5
    ticks.push_back({-0.5f, true});
    for (int k = 1; k <= 201; k += 2) ticks.push_back({k / 2.0f, false});  // 0.5 .. 100.5
  }
  ticks.resize(count);
  return ticks;
}

class SplitAnimation : public MemoryDisplayTest {
 protected:
  TickRecord Tick() {
    const float offset = SplitOffset;
    const std::int64_t before = clock.NowMs();
    AnimationTick();
    const std::int64_t slept = clock.NowMs() - before;
    EXPECT_TRUE(slept == 0 || slept == RestPauseMs) << "slept " << slept;
    return {offset, slept == RestPauseMs};
  }
};

TEST_F(SplitAnimation, FollowsTheSequenceOverTwoWholePeriods) {
  const std::vector<TickRecord> expected = ExpectedTicks(202 * 3 + 10);
  EXPECT_EQ(SplitOffset, 0.0f);
  EXPECT_EQ(SplitDirection, 0.0f);
  std::vector<int> restTicks;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TickRecord actual = Tick();
    ASSERT_EQ(actual.offsetDrawn, expected[i].offsetDrawn) << "tick " << i + 1;
    ASSERT_EQ(actual.rested, expected[i].rested) << "tick " << i + 1;
    ASSERT_GE(actual.offsetDrawn, -0.5f);
    ASSERT_LE(actual.offsetDrawn, 100.5f);
    if (actual.rested) restTicks.push_back(static_cast<int>(i + 1));
  }
  EXPECT_EQ(restTicks, (std::vector<int>{1, 202, 404, 606}));
}

TEST_F(SplitAnimation, StateAfterTheTurningPoints) {
  struct Case {
    float offset, direction, offsetAfter, directionAfter;
  };
  // The first tick, the top of the first ascent, passing exactly 100 on the way up, the
  // later top through 101, and both ends of the bottom turn.
  const Case cases[] = {
      {0.0f, 0.0f, 1.0f, 1.0f},     {100.0f, 1.0f, 99.5f, -1.0f}, {99.5f, 1.0f, 100.5f, 1.0f},
      {100.5f, 1.0f, 99.5f, -1.0f}, {0.5f, -1.0f, -0.5f, -1.0f},  {-0.5f, -1.0f, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    SplitOffset = c.offset;
    SplitDirection = c.direction;
    AdvanceSplit();
    EXPECT_EQ(SplitOffset, c.offsetAfter) << "from " << c.offset << ", " << c.direction;
    EXPECT_EQ(SplitDirection, c.directionAfter) << "from " << c.offset << ", " << c.direction;
  }
}

using scenarios::PanelColumns;
using scenarios::PanelsAtOffset;

PanelColumns ShownPanels(const platform::display::MemoryBackend& display) {
  const platform::display::MemoryWindowState* window = display.Window();
  if (!window) return {};
  return scenarios::PanelsInRow(window->clientWidth, [&](int x) {
    const platform::raster::Rgb shown =
        window->PixelAt(x, scenarios::RowAboveTheRing, display.Screen().format);
    return RGB(shown.red, shown.green, shown.blue);
  });
}

std::function<void(int tick, platform::VirtualClock&)> busyAfterTick;
std::vector<PanelColumns>* shownAfterTicks = nullptr;
std::vector<std::int64_t>* tickTimes = nullptr;
platform::display::MemoryBackend* shownDisplay = nullptr;
std::size_t escapeAfterTicks = 0;

// Hands every event to the program's handler; after each tick, notes what the screen shows,
// then keeps the thread busy as the case asks. A busy thread finds a tick due at every
// poll and never idles, so the Escape that ends the run is typed from here.
LRESULT ObservingHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool tick = message == WM_TIMER && wParam == TICK_TIMER_ID;
  if (tick) tickTimes->push_back(platform::CurrentClock().NowMs());
  const LRESULT result = MainWindowHandler(window, message, wParam, lParam);
  if (tick) {
    shownAfterTicks->push_back(ShownPanels(*shownDisplay));
    if (shownAfterTicks->size() == escapeAfterTicks) shownDisplay->PressKey(VK_ESCAPE);
    if (busyAfterTick) {
      busyAfterTick(static_cast<int>(shownAfterTicks->size()),
                    static_cast<platform::VirtualClock&>(platform::CurrentClock()));
    }
  }
  return result;
}

class ShownFrames : public MemoryDisplayTest {
 protected:
  ShownFrames() {
    shownAfterTicks = &shown;
    tickTimes = &times;
    shownDisplay = display;
  }
  ~ShownFrames() override {
    busyAfterTick = nullptr;
    shownAfterTicks = nullptr;
    tickTimes = nullptr;
    shownDisplay = nullptr;
  }

  // ProgramMain's steps with the observer in place of the handler, until `ticks` ticks
  // have been shown; what the screen showed during each rest is kept too.
  void RunTicks(std::size_t ticks) {
    clock.OnSleep([this](std::int64_t ms) {
      if (ms == RestPauseMs) shownDuringRests.push_back(ShownPanels(*display));
    });
    escapeAfterTicks = ticks;
    MainWindowHandle = CreateDialogWindow(0, "Quorvantel", -1, -1, 640, 480, WS_SYSMENU, 0);
    RunDialogModal(MainWindowHandle, ObservingHandler, nullptr);
    clock.OnSleep(nullptr);
  }

  std::vector<PanelColumns> shown;
  std::vector<std::int64_t> times;
  std::vector<PanelColumns> shownDuringRests;
};

// Each tick shows the frame of the offset it started with: tick 1 the joined frame of 0,
// then the whole sequence, rests included, however long the thread is kept busy between
// ticks. Late ticks slow the motion, one tick a period at most, but skip no offset.
TEST_F(ShownFrames, EachTickShowsTheNextOffsetOfTheSequence) {
  struct Case {
    const char* name;
    std::function<std::int64_t(int tick)> busyMs;  // after the tick of that number
  };
  const Case cases[] = {
      {"ticks on time", [](int) { return 0; }},
      {"busy for three and a half periods after every tick", [](int) { return 70; }},
      {"busy for a second after every 37th tick",
       [](int tick) { return tick % 37 == 0 ? 1000 : 0; }},
  };
  constexpr std::size_t Ticks = 202 * 2 + 10;
  const std::vector<TickRecord> expected = ExpectedTicks(Ticks);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    times.clear();
    shownDuringRests.clear();
    SplitOffset = 0.0f;
    SplitDirection = 0.0f;
    busyAfterTick = [&c](int tick, platform::VirtualClock& virtualClock) {
      virtualClock.Advance(c.busyMs(tick));
    };
    RunTicks(Ticks);

    ASSERT_GE(shown.size(), Ticks);
    std::vector<PanelColumns> restFrames;
    for (std::size_t i = 0; i < Ticks; ++i) {
      ASSERT_EQ(shown[i], PanelsAtOffset(expected[i].offsetDrawn))
          << "tick " << i + 1 << " should show offset " << expected[i].offsetDrawn;
      if (expected[i].rested) restFrames.push_back(shown[i]);
    }
    // During each rest the joined frame just presented stays on the screen.
    EXPECT_EQ(shownDuringRests, restFrames);
    EXPECT_EQ(restFrames.front(), (PanelColumns{160, 480}));
    // A tick is due one period after the last was taken: a busy thread delays the next,
    // and no ticks are made up afterwards.
    for (std::size_t i = 1; i < Ticks; ++i) {
      const std::int64_t rest = expected[i - 1].rested ? RestPauseMs : 0;
      const std::int64_t busy = c.busyMs(static_cast<int>(i));
      EXPECT_EQ(times[i] - times[i - 1], std::max<std::int64_t>(TickIntervalMs, rest + busy))
          << "between ticks " << i << " and " << i + 1;
    }
  }
}

}  // namespace
