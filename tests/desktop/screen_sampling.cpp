#include "screen_sampling.h"

#include <set>
#include <thread>

namespace {

using platform::raster::Rgb;

constexpr Rgb White{255, 255, 255};

// The two columns either side of the centre line, in the rows of the panels above the ring.
constexpr ScreenRect CentreColumns{319, 120, 2, 20};
// The rows of the panels above the ring, all across: every step of the halves moves an
// edge in them.
constexpr ScreenRect PanelRows{0, 120, 640, 20};

std::uint64_t Fingerprint(const std::vector<Rgb>& pixels) {
  // FNV-1a over the channels.
  std::uint64_t hash = 14695981039346656037ull;
  for (const Rgb& pixel : pixels) {
    for (std::uint8_t channel : {pixel.red, pixel.green, pixel.blue}) {
      hash = (hash ^ channel) * 1099511628211ull;
    }
  }
  return hash;
}

}  // namespace

std::optional<bool> HalvesJoined(const DesktopProbe& probe, WindowId window) {
  const std::optional<std::vector<Rgb>> pixels = probe.Screenshot(window, CentreColumns);
  if (!pixels) return std::nullopt;
  for (const Rgb& pixel : *pixels) {
    if (pixel == White) return false;
  }
  return true;
}

int DistinctFramesWithin(const DesktopProbe& probe, WindowId window,
                         std::chrono::milliseconds duration) {
  std::set<std::uint64_t> seen;
  const auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    if (std::optional<std::vector<Rgb>> pixels = probe.Screenshot(window, PanelRows)) {
      seen.insert(Fingerprint(*pixels));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  return static_cast<int>(seen.size());
}

void RestCounter::Sample(bool joined, TimePoint when) {
  if (joined) {
    if (!seenApart_) return;
    if (!joinedSince_) joinedSince_ = when;
    lastJoined_ = when;
    return;
  }
  seenApart_ = true;
  if (joinedSince_ && lastJoined_ - *joinedSince_ >= ShortestRest) {
    restStarts_.push_back(*joinedSince_);
  }
  joinedSince_.reset();
}
