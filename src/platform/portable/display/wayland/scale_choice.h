// Which device scale a window's picture is shown at on Wayland, from what the compositor
// has said: a fractional scale where it offers one (and a viewport can show a buffer of
// any size at the window's logical size), else the whole scale of the outputs.
#pragma once

#include <optional>
#include <span>

#include "platform/raster/scale.h"

namespace platform::display::wayland {

// The scale of a window's buffers. `preferred120` is the compositor's preferred scale in
// 120ths (wp_fractional_scale_v1), used when `viewport` says the window can show a buffer
// of another size than its own; otherwise the largest scale of the outputs the window is
// on, `entered`, and before it is on any, the largest of all outputs, `outputs`, where it
// will most likely appear. At least 1 in every case.
raster::Scale ChooseScale(std::optional<int> preferred120, bool viewport,
                          std::span<const int> entered, std::span<const int> outputs);

}  // namespace platform::display::wayland
