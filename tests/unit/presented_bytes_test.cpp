// The bench's reading of what the presents of a traced run sent to the display, and of
// its shortest tick interval.
#include <gtest/gtest.h>

#include <ostream>

#include "../../bench/program/run_statistics.h"

namespace {

using platform::trace::TraceEvent;

constexpr std::int64_t Ms = 1'000'000;
constexpr std::int64_t Whole = 640 * 480 * 4;

TracedEvent Present(std::int64_t atMs, std::int64_t bytes) {
  return {TraceEvent::ImagePresented, atMs * Ms, bytes};
}

struct BytesCase {
  const char* name;
  std::vector<TracedEvent> events;
  std::int64_t expected;  // between 10 ms (included) and 30 ms (excluded)
};

void PrintTo(const BytesCase& bytes, std::ostream* out) {
  *out << bytes.name;
}

class PresentedBytesOf : public testing::TestWithParam<BytesCase> {};

TEST_P(PresentedBytesOf, CountsThePresentsOfTheMeasuredSeconds) {
  EXPECT_EQ(PresentedBytes(GetParam().events, 10 * Ms, 30 * Ms, Whole), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Traces, PresentedBytesOf,
    testing::Values(
        // A program whose presents record nothing sends the whole image each time.
        BytesCase{"NothingRecorded",
                  {Present(5, 0), Present(10, 0), Present(20, 0), Present(30, 0)},
                  2 * Whole},
        // Once presents record their bytes, a present that sent nothing counts nothing.
        BytesCase{"Recorded",
                  {Present(5, Whole), Present(10, 4000), Present(20, 0), Present(29, 1200),
                   Present(30, 7)},
                  5200},
        BytesCase{"OtherEventsIgnored",
                  {{TraceEvent::TickDelivered, 15 * Ms, 99},
                   {TraceEvent::SleepBegan, 16 * Ms, 1},
                   Present(17, 300)},
                  300}),
    [](const testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });

TEST(RunStatistics, ShortestIntervalLeavesOutTheRests) {
  std::vector<TracedEvent> events;
  const std::int64_t ticksNs[] = {0, 20'010'000, 40'030'000, 60'031'000};
  for (std::int64_t t : ticksNs) events.push_back({TraceEvent::TickDelivered, t, 0});
  // A rest between the last two ticks leaves that interval out.
  events.insert(events.end() - 1, {TraceEvent::SleepBegan, 40'100'000, 500});
  EXPECT_DOUBLE_EQ(Summarise(events, 0).shortestIntervalMs, 20.01);
}

}  // namespace
