// The split animation over whole periods from start-up, ticked directly with no window:
// which offset each tick draws at and which ticks rest.
#include <gtest/gtest.h>

#include <vector>

#include "memory_display_fixture.h"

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

}  // namespace
