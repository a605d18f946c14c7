// What a traced run says about the program's pace: from the recorded ticks, presents and
// sleeps, the figures that the bench prints against their goals.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "trace_file.h"

// A sleep this long or longer is the animation's rest; the idle loop sleeps 1 ms.
constexpr std::int64_t RestSleepMs = 100;

struct RunStatistics {
  std::optional<double> firstPresentMs;  // after exec: the window's first fill
  std::optional<double> firstFrameMs;    // after exec: the first frame a tick composed
  double ticksPerSecondMoving = 0;       // over the intervals without a rest
  double shortestIntervalMs = 0;
  double medianIntervalMs = 0;
  double p99IntervalMs = 0;
  double maxIntervalMs = 0;
  std::vector<double> restMs;   // each rest's sleep, from its start to its end
  std::vector<double> cycleMs;  // from the start of one rest to the start of the next
  int ticks = 0;
  int presents = 0;
};

RunStatistics Summarise(const std::vector<TracedEvent>& events, std::int64_t execNs);

// The bytes the presents between fromNs and toNs sent to the display. Each present
// records what it sent as its value; in a trace where none records anything (a program
// that sends the whole image every time), each counts as the whole image.
std::int64_t PresentedBytes(const std::vector<TracedEvent>& events, std::int64_t fromNs,
                            std::int64_t toNs, std::int64_t wholeImageBytes);

// The value at quantile q (0..1) of the values, by the nearest rank; 0 if there are none.
double Quantile(std::vector<double> values, double q);
