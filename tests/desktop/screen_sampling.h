// What the tests read off the program's client area as time passes: whether the halves
// are joined, how many different pictures go by, and the rests among them.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "desktop_probe.h"

// Whether the client area shows the halves joined: the panels meet between columns 319
// and 320, with no white gap in the rows just above the ring. None if it cannot be read.
std::optional<bool> HalvesJoined(const DesktopProbe& probe, WindowId window);

// How many different pictures of the panels' rows the client area shows while it is
// sampled for `duration`.
int DistinctFramesWithin(const DesktopProbe& probe, WindowId window,
                         std::chrono::milliseconds duration);

// Tells the rests from the moments the halves only pass through the joined frame: the
// picture holds joined for half a second at a rest, and for a tick or two elsewhere.
class RestCounter {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // A run of joined samples at least this long is a rest.
  static constexpr std::chrono::milliseconds ShortestRest{300};

  void Sample(bool joined, TimePoint when);
  // Whether the last samples are joined ones, so that a rest may be under way.
  bool InJoinedRun() const { return joinedSince_.has_value(); }
  // When each rest that was seen whole began. A rest already under way at the first
  // sample is not counted, as its start was not seen.
  const std::vector<TimePoint>& RestStarts() const { return restStarts_; }

 private:
  bool seenApart_ = false;
  std::optional<TimePoint> joinedSince_;
  TimePoint lastJoined_{};
  std::vector<TimePoint> restStarts_;
};
