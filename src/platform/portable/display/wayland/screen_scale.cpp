/*
 * Picks the scale of a window's buffers, then, for whole scales, shrinks the picture when the
 * window would not fit its output. Both are pure functions of their arguments.
 */
#include "platform/portable/display/wayland/screen_scale.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace platform::display::wayland {
namespace {

// The wp_fractional_scale_v1 denominator.
constexpr int FractionalDenominator = 120;

int LargestScale(std::span<const int> scales) {
  int largest = 1;
  for (int scale : scales) largest = std::max(largest, scale);
  return largest;
}

}  // namespace

raster::Scale ChooseScale(std::optional<int> preferred120, bool viewport,
                          std::optional<int> preferredWhole, std::span<const int> entered,
                          std::span<const int> outputs) {
  // A preference of 240 reduces to 2/1, whose denominator of 1 makes it a whole scale.
  if (viewport && preferred120 && *preferred120 > 0) {
    const int divisor = std::gcd(*preferred120, FractionalDenominator);
    return raster::Scale{*preferred120 / divisor, FractionalDenominator / divisor};
  }
  if (preferredWhole && *preferredWhole > 0) return raster::Scale::Whole(*preferredWhole);
  return raster::Scale::Whole(LargestScale(entered.empty() ? outputs : entered));
}

WholeScales FitWholeScale(int outputScale, const raster::PixelRect& room, int pictureWidth,
                          int pictureHeight) {
  const int s = std::max(1, outputScale);
  const int roomWidth = room.right - room.left;
  const int roomHeight = room.bottom - room.top;
  // Both sides are in device pixels, so nothing is rounded; 64 bits keep the products from
  // overflowing.
  const auto fits = [&](int k) {
    return std::int64_t{pictureWidth} * k <= std::int64_t{roomWidth} * s &&
           std::int64_t{pictureHeight} * k <= std::int64_t{roomHeight} * s;
  };
  if (roomWidth <= 0 || roomHeight <= 0 || fits(s)) return {s, s};
  // Tries the largest first. An 800 x 600 picture at s = 2 in a 640 x 480 room needs 1600 of 1280
  // pixels, so k = 1 is taken: a 400 x 300 logical window.
  for (int k = s - 1; k >= 1; --k) {
    const bool whole =
        (std::int64_t{pictureWidth} * k) % s == 0 && (std::int64_t{pictureHeight} * k) % s == 0;
    if (whole && fits(k)) return {k, s};
  }
  return {s, s};
}

}  // namespace platform::display::wayland
