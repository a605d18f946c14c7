/*
 * Chooses a buffer scale as a reduced fraction from the compositor's preference, or else as a
 * whole number from output scales.
 */
#include "platform/portable/display/wayland/scale_choice.h"

#include <algorithm>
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
                          std::span<const int> entered, std::span<const int> outputs) {
  if (viewport && preferred120 && *preferred120 > 0) {
    // Reduces the 120ths: 180 has the divisor 60 in common with 120 and gives 3/2, while 240 gives
    // 2/1.
    const int divisor = std::gcd(*preferred120, FractionalDenominator);
    return raster::Scale{*preferred120 / divisor, FractionalDenominator / divisor};
  }
  return raster::Scale::Whole(LargestScale(entered.empty() ? outputs : entered));
}

}  // namespace platform::display::wayland
