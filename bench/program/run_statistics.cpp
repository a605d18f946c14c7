/*
 * Reduces a trace to figures for pace and for bytes sent to the display. One forward pass gathers
 * tick intervals and rests from neighbouring events, so the events must stand in the order they
 * happened. The intervals then go through the nearest-rank quantile, and the bytes are summed in a
 * pass of their own. Trace times are nanoseconds, the resulting times milliseconds.
 */
#include "run_statistics.h"

#include <algorithm>
#include <cmath>

using platform::trace::TraceEvent;

namespace {

double Ms(std::int64_t ns) {
  return static_cast<double>(ns) / 1e6;
}

}  // namespace

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Ranks count from 1: the median of 4 values is rank 2, and 0.99 of 50 values is 49.5, rounded
  // up to rank 50, the largest. The clamp lifts the rank 0 that q = 0 gives to 1, the smallest
  // value.
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

RunStatistics Summarise(const std::vector<TracedEvent>& events, std::int64_t execNs) {
  RunStatistics stats;
  std::vector<std::int64_t> restStarts;
  std::vector<double> intervals;
  std::optional<std::int64_t> lastTick;
  std::optional<std::int64_t> restBegan;
  bool restSinceLastTick = false;

  for (const TracedEvent& e : events) {
    switch (e.event) {
      case TraceEvent::TickDelivered:
        ++stats.ticks;
        // An interval that contains a rest would measure the pause and not the pace, so it is
        // dropped.
        if (lastTick && !restSinceLastTick) intervals.push_back(Ms(e.monotonicNs - *lastTick));
        lastTick = e.monotonicNs;
        restSinceLastTick = false;
        break;
      case TraceEvent::ImagePresented:
        ++stats.presents;
        if (!stats.firstPresentMs) stats.firstPresentMs = Ms(e.monotonicNs - execNs);
        // Presents before the first tick set only firstPresentMs.
        if (!stats.firstFrameMs && lastTick) stats.firstFrameMs = Ms(e.monotonicNs - execNs);
        break;
      case TraceEvent::SleepBegan:
        if (e.value >= RestSleepMs) {
          restBegan = e.monotonicNs;
          restStarts.push_back(e.monotonicNs);
          restSinceLastTick = true;
        }
        break;
      case TraceEvent::SleepEnded:
        if (e.value >= RestSleepMs && restBegan) {
          stats.restMs.push_back(Ms(e.monotonicNs - *restBegan));
          restBegan.reset();
        }
        break;
    }
  }

  double moving = 0;
  for (double interval : intervals) moving += interval;
  // Intervals are in milliseconds, hence the 1e3: 4 intervals totalling 80 ms give 50 ticks a
  // second.
  if (moving > 0) stats.ticksPerSecondMoving = static_cast<double>(intervals.size()) / moving * 1e3;
  stats.shortestIntervalMs = Quantile(intervals, 0);
  stats.medianIntervalMs = Quantile(intervals, 0.5);
  stats.p99IntervalMs = Quantile(intervals, 0.99);
  stats.maxIntervalMs = Quantile(intervals, 1.0);
  for (std::size_t i = 1; i < restStarts.size(); ++i) {
    stats.cycleMs.push_back(Ms(restStarts[i] - restStarts[i - 1]));
  }
  return stats;
}

std::int64_t PresentedBytes(const std::vector<TracedEvent>& events, std::int64_t fromNs,
                            std::int64_t toNs, std::int64_t wholeImageBytes) {
  const auto isPresent = [](const TracedEvent& e) { return e.event == TraceEvent::ImagePresented; };
  // Looks at the whole trace, not just the asked range, so a present of 0 bytes still counts as 0
  // when another present has a size.
  const bool recorded = std::any_of(events.begin(), events.end(), [&](const TracedEvent& e) {
    return isPresent(e) && e.value > 0;
  });
  std::int64_t bytes = 0;
  for (const TracedEvent& e : events) {
    // The end is exclusive, so adjoining ranges never count a present twice.
    if (isPresent(e) && e.monotonicNs >= fromNs && e.monotonicNs < toNs) {
      bytes += recorded ? e.value : wholeImageBytes;
    }
  }
  return bytes;
}
