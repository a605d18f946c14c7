// Timers and sleeps keep time to the nanosecond: a period counted from any moment, whole
// millisecond or not, is never cut short, and a sleep never ends before its time.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "memory_display_fixture.h"
#include "platform/api/windowing.h"
#include "platform/portable/clock/clock.h"
#include "platform/portable/core/window_table.h"

namespace {

constexpr std::int64_t Ms = platform::NanosecondsPerMillisecond;
constexpr std::int64_t Period = 20 * Ms;

class ClockPrecision : public MemoryDisplayTest {
 public:
  ClockPrecision() {
    platform::core::WindowRequest request;
    request.proc = DefWindowProcA;
    window = platform::core::AddWindow(std::move(request));
  }

  HWND window = 0;
};

struct PollingCase {
  std::int64_t startNs;  // when the timer is set
  std::int64_t pollNs;   // how often the queue is polled
};

void PrintTo(const PollingCase& polling, std::ostream* out) {
  *out << "set at " << polling.startNs << " ns, polled every " << polling.pollNs << " ns";
}

class TimerPeriods : public ClockPrecision, public testing::WithParamInterface<PollingCase> {};

TEST_P(TimerPeriods, NeverComeCloserThanThePeriodNorLaterThanOnePoll) {
  clock.AdvanceNs(GetParam().startNs);
  SetTimer(window, 1, 20, nullptr);
  std::vector<std::int64_t> ticks{clock.NowNs()};  // the period's first start
  MSG message;
  while (ticks.size() < 60) {
    clock.AdvanceNs(GetParam().pollNs);
    if (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) {
      ASSERT_EQ(message.message, static_cast<UINT>(WM_TIMER));
      ticks.push_back(clock.NowNs());
    }
  }
  for (std::size_t i = 1; i < ticks.size(); ++i) {
    const std::int64_t interval = ticks[i] - ticks[i - 1];
    EXPECT_GE(interval, Period) << "tick " << i;
    EXPECT_LT(interval, Period + GetParam().pollNs) << "tick " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Phases, TimerPeriods,
                         testing::Values(PollingCase{0, Ms}, PollingCase{1, Ms},
                                         PollingCase{300'000, Ms}, PollingCase{999'999, Ms},
                                         PollingCase{700'000, 137'000},
                                         PollingCase{5 * Ms + 1, 3 * Ms + 7}));

struct SleepCase {
  const char* name;
  std::int64_t startNs;  // when the sleep begins; a 20 ms timer was set at 0
  DWORD milliseconds;
  std::int64_t wakeNs;  // when it must end
};

void PrintTo(const SleepCase& sleep, std::ostream* out) {
  *out << sleep.name;
}

class SleepLength : public ClockPrecision, public testing::WithParamInterface<SleepCase> {};

// The clock hears of the timer's due time before exactly the sleeps that end at it, the
// ones the tick waits for, which a clock whose waits run late may then end more closely.
TEST_P(SleepLength, LastsAsAskedOrUntilATimerJustAfter) {
  SetTimer(window, 1, 20, nullptr);  // due at 20 ms
  clock.AdvanceNs(GetParam().startNs);
  Sleep(GetParam().milliseconds);
  EXPECT_EQ(clock.NowNs(), GetParam().wakeNs);
  const std::optional<std::int64_t> told =
      GetParam().wakeNs == Period ? std::optional<std::int64_t>(Period) : std::nullopt;
  EXPECT_EQ(clock.ToldTimerDueNs(), told);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SleepLength,
    testing::Values(SleepCase{"RestFromAPartOfAMillisecond", 300'000, 500, 500 * Ms + 300'000},
                    SleepCase{"EndsWithTheTimerDueWithinAMillisecondAfter", 18'600'000, 1, Period},
                    SleepCase{"EndsAsTheTimerFallsDue", 19 * Ms, 1, Period},
                    SleepCase{"TimerTooFarAhead", 17'500'000, 1, 18'500'000},
                    SleepCase{"TimerDueBeforeTheEnd", 19'500'000, 1, 20'500'000}),
    [](const testing::TestParamInfo<SleepCase>& info) { return std::string(info.param.name); });

// On the real clock a sleep cannot be shorter than asked, however much of a millisecond
// has passed when it begins. (A lower bound only: a busy machine makes sleeps longer.)
TEST(RealClock, SleepNeverEndsBeforeItsTime) {
  platform::Clock& clock = platform::CurrentClock();
  for (std::int64_t milliseconds : {1, 2, 3, 1, 2, 3}) {
    const std::int64_t start = clock.NowNs();
    clock.SleepUntilNs(start + milliseconds * Ms);
    EXPECT_GE(clock.NowNs() - start, milliseconds * Ms);
  }
}

}  // namespace
