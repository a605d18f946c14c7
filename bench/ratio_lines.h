// Lines that a bench prints after its table: one benchmark's time over another's, beside
// its goal. Each bench file registers its own, as it registers its benchmarks.
#pragma once

struct RatioLine {
  const char* text;       // what the ratio says, "frame of a tick / fill"
  const char* numerator;  // benchmark function names
  const char* denominator;
  const char* goal;      // printed in brackets after the figure; may be empty
  bool cpuTime = false;  // CPU time per iteration instead of real time
};

// Registers a line; returns true, so that it can initialise a static.
bool AddRatioLine(const RatioLine& line);
