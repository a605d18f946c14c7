// The figures the bench prints, from a made-up trace whose answers are known: two cycles
// of a tick every 20 ms (one of them 1 ms late) with a 500 ms rest at the start of each.
#include "../../bench/program/run_statistics.h"

#include <gtest/gtest.h>

namespace {

using platform::trace::TraceEvent;

constexpr std::int64_t Ms = 1'000'000;

TEST(RunStatistics, SeparatesTheRestsFromTheTickIntervals) {
  const std::int64_t exec = 1000 * Ms;
  std::vector<TracedEvent> events{{TraceEvent::ImagePresented, exec + 10 * Ms, 0}};
  std::int64_t t = exec + 30 * Ms;
  for (int cycle = 0; cycle < 2; ++cycle) {
    events.push_back({TraceEvent::TickDelivered, t, 0});
    events.push_back({TraceEvent::ImagePresented, t + 1 * Ms, 0});
    events.push_back({TraceEvent::SleepBegan, t + 1 * Ms, 500});
    events.push_back({TraceEvent::SleepEnded, t + 501 * Ms, 500});
    t += 501 * Ms;
    for (int tick = 0; tick < 10; ++tick) {
      events.push_back({TraceEvent::SleepBegan, t, 1});  // idle sleeps are not rests
      events.push_back({TraceEvent::SleepEnded, t + 1 * Ms, 1});
      t += (tick == 4 ? 21 : 20) * Ms;
      events.push_back({TraceEvent::TickDelivered, t, 0});
      events.push_back({TraceEvent::ImagePresented, t, 0});
    }
    t += 20 * Ms;
  }

  const RunStatistics stats = Summarise(events, exec);
  EXPECT_DOUBLE_EQ(*stats.firstPresentMs, 10);
  EXPECT_DOUBLE_EQ(*stats.firstFrameMs, 31);
  EXPECT_EQ(stats.ticks, 22);
  EXPECT_EQ(stats.presents, 23);
  // The intervals that hold a rest are left out: of the other 19, two are 21 ms.
  EXPECT_DOUBLE_EQ(stats.medianIntervalMs, 20);
  EXPECT_DOUBLE_EQ(stats.p99IntervalMs, 21);
  EXPECT_DOUBLE_EQ(stats.maxIntervalMs, 21);
  EXPECT_NEAR(stats.ticksPerSecondMoving, 19.0 / (17 * 20 + 2 * 21) * 1000, 1e-9);
  EXPECT_EQ(stats.restMs, (std::vector<double>{500, 500}));
  EXPECT_EQ(stats.cycleMs, (std::vector<double>{501 + 201 + 20}));
}

TEST(RunStatistics, QuantilesByNearestRank) {
  EXPECT_EQ(Quantile({}, 0.5), 0);
  EXPECT_EQ(Quantile({3, 1, 2}, 0.5), 2);
  EXPECT_EQ(Quantile({5, 1, 4, 2, 3}, 0.99), 5);
  EXPECT_EQ(Quantile({5, 1, 4, 2, 3}, 0.0), 1);
}

}  // namespace
