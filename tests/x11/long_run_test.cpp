// The program left running: after the first cycle its memory and open descriptors stay
// flat, and it rests once a cycle, as often as the time that passed calls for. The rests
// are counted from outside, off the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "process_usage.h"
#include "screen_sampling.h"
#include "shown_program.h"

namespace {

using Seconds = std::chrono::duration<double>;

// The soak runs it for ten minutes; the normal test run for this long.
Seconds LongRunTime() {
  const char* seconds = std::getenv("QUORVANTEL_LONG_RUN_SECONDS");
  return Seconds(seconds && std::atof(seconds) > 0 ? std::atof(seconds) : 35.0);
}

// A cycle is a 500 ms rest and 201 ticks of 20 ms, 4.52 s; the timer may fall due a
// little late, which makes it longer, never shorter.
constexpr double ShortestCycle = 4.4;
constexpr double LongestCycle = 4.8;
constexpr long RssGrowthAllowedKiB = 64;
constexpr std::chrono::milliseconds SampleInterval{20};

// Xlib's connection library allocates every event it reads, the completion of each frame's
// copy among them, and frees it again. A plain build reuses that memory; AddressSanitizer
// holds freed memory back for a long while to catch late uses, so its resident size grows
// without any leak (its leak check at exit covers those).
#ifdef QUORVANTEL_SANITIZED
constexpr bool ResidentSizeMeansSomething = false;
#else
constexpr bool ResidentSizeMeansSomething = true;
#endif

using LongRun = ShownProgram;

TEST_F(LongRun, KeepsMemoryAndDescriptorsFlatAndRestsOnceACycle) {
  const pid_t pid = program_.process().pid();
  RestCounter rests;
  // Taken as the first rest seen whole ends, once the program has been through every
  // frame of a cycle.
  std::optional<ProcessUsage> afterFirstCycle;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline =
      start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(LongRunTime());
  // A rest under way at the deadline is followed to its end, so that it counts.
  const auto latest = deadline + std::chrono::seconds(5);
  auto now = start;
  for (; (now < deadline || rests.InJoinedRun()) && now < latest;
       now = std::chrono::steady_clock::now()) {
    const std::optional<bool> joined = HalvesJoined(probe_, window());
    ASSERT_TRUE(joined) << "the window went away:\n" << program_.process().Stderr();
    const std::size_t seen = rests.RestStarts().size();
    rests.Sample(*joined, now);
    if (!afterFirstCycle && rests.RestStarts().size() > seen) afterFirstCycle = UsageOf(pid);
    std::this_thread::sleep_for(SampleInterval);
  }
  const std::optional<ProcessUsage> atEnd = UsageOf(pid);
  const double elapsed = Seconds(deadline - start).count();

  const std::vector<RestCounter::TimePoint>& starts = rests.RestStarts();
  ASSERT_GE(starts.size(), 2u) << "fewer than two rests in " << elapsed << " s";
  ASSERT_TRUE(afterFirstCycle && atEnd) << "the program has gone";
  const double cycle =
      Seconds(starts.back() - starts.front()).count() / static_cast<double>(starts.size() - 1);
  // The first and the last rest may fall either side of the ends of the sampling.
  const auto fewest =
      static_cast<std::size_t>(std::max(0.0, std::floor(elapsed / LongestCycle) - 1));
  const auto most = static_cast<std::size_t>(std::floor(elapsed / ShortestCycle) + 1);

  std::cout << "long run: " << elapsed << " s, " << starts.size() << " rests (between " << fewest
            << " and " << most << " expected), a cycle every " << cycle << " s; VmRSS "
            << afterFirstCycle->residentKiB << " KiB after the first cycle, " << atEnd->residentKiB
            << " KiB at the end; " << afterFirstCycle->openDescriptors << " and "
            << atEnd->openDescriptors << " open descriptors\n";

  EXPECT_GE(starts.size(), fewest);
  EXPECT_LE(starts.size(), most);
  EXPECT_GE(cycle, ShortestCycle);
  EXPECT_LE(cycle, LongestCycle);
  if (ResidentSizeMeansSomething) {
    EXPECT_LE(atEnd->residentKiB - afterFirstCycle->residentKiB, RssGrowthAllowedKiB);
  }
  EXPECT_EQ(atEnd->openDescriptors, afterFirstCycle->openDescriptors);

  // And after all that time it still ends as it should.
  ASSERT_TRUE(program_.WaitUntilFocused()) << "the window does not have the keyboard focus";
  std::string errors;
  ASSERT_EQ(RunToEnd({"xdotool", "key", "Escape"}, &errors), 0) << errors;
  EXPECT_EQ(program_.process().WaitForExit(Patience), 0);
  EXPECT_EQ(program_.process().Stderr(), "");
}

}  // namespace
