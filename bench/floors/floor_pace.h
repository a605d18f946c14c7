// What the floors of the bench share: the rectangles a tick of the program sends when the
// halves are 40 pixels apart (32 rectangles, 10 688 pixels, as its change gathering gives
// them), and the program's pace: 201 ticks 20 ms apart, then a rest of 500 ms, the loop
// waiting on the display's connection for at most 1 ms at a time throughout, as the
// program's idle loop does.
#pragma once

#include <poll.h>
#include <time.h>

#include <cstdint>

namespace floors {

struct Rect {
  int left, top, right, bottom;
};

inline constexpr Rect TickRects[] = {
    {280, 120, 281, 128}, {359, 120, 360, 128}, {221, 128, 281, 160}, {359, 128, 419, 160},
    {193, 160, 220, 192}, {268, 160, 281, 192}, {359, 160, 372, 192}, {420, 160, 447, 192},
    {181, 192, 193, 224}, {233, 192, 281, 224}, {359, 192, 407, 224}, {447, 192, 459, 224},
    {180, 224, 182, 256}, {230, 224, 233, 256}, {280, 224, 281, 256}, {359, 224, 360, 256},
    {407, 224, 410, 256}, {458, 224, 460, 256}, {181, 256, 193, 288}, {233, 256, 281, 288},
    {359, 256, 407, 288}, {447, 256, 459, 288}, {193, 288, 220, 320}, {268, 288, 281, 320},
    {359, 288, 372, 320}, {420, 288, 447, 320}, {221, 320, 281, 352}, {359, 320, 419, 352},
    {120, 120, 121, 360}, {280, 352, 281, 360}, {359, 352, 360, 360}, {519, 120, 520, 360},
};

inline constexpr int Width = 640;
inline constexpr int Height = 480;

inline std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Runs for ever: present(tick) when a tick falls due, drain() whenever the connection has
// something to read, and otherwise a wait on it of at most 1 ms.
template <typename Present, typename Drain>
[[noreturn]] void RunAtThePace(int descriptor, const Present& present, const Drain& drain) {
  constexpr std::int64_t Ms = 1'000'000;
  std::int64_t due = NowNs();
  for (int tick = 0;; ++tick) {
    for (std::int64_t now = NowNs(); now < due; now = NowNs()) {
      const std::int64_t wait = due - now < Ms ? due - now : Ms;
      const timespec timeout{0, static_cast<long>(wait)};
      pollfd watched{descriptor, POLLIN, 0};
      if (ppoll(&watched, 1, &timeout, nullptr) > 0) drain();
    }
    present(tick);
    due = NowNs() + (tick % 201 == 200 ? 500 : 20) * Ms;
  }
}

}  // namespace floors
