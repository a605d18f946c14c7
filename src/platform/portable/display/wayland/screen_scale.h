// The scale on Wayland: which device scale a window's picture is shown at, from what the
// compositor has said: a fractional scale where it offers one (and a viewport can show a
// buffer of any size at the window's logical size), else the whole scale the compositor
// prefers for the surface, or that of the outputs.
#pragma once

#include <optional>
#include <span>

#include "platform/raster/image.h"
#include "platform/raster/scale.h"

namespace platform::display::wayland {

// The scale of a window's buffers. `preferred120` is the compositor's preferred scale in
// 120ths (wp_fractional_scale_v1), used when `viewport` says the window can show a buffer
// of another size than its own; otherwise the whole scale the compositor prefers for the
// surface's buffers, `preferredWhole` (wl_surface.preferred_buffer_scale), where it said
// one; otherwise the largest scale of the outputs the window is on, `entered`, and before
// it is on any, the largest of all outputs, `outputs`, where it will most likely appear.
// At least 1 in every case.
raster::Scale ChooseScale(std::optional<int> preferred120, bool viewport,
                          std::optional<int> preferredWhole, std::span<const int> entered,
                          std::span<const int> outputs);

// A window's picture at a whole buffer scale: `picture` device pixels per picture pixel,
// in buffers of `buffer` device pixels per logical pixel of the surface.
struct WholeScales {
  int picture = 1;
  int buffer = 1;
  friend bool operator==(const WholeScales&, const WholeScales&) = default;
};

// At a whole scale s of the output, where `room` (the output's size in logical pixels;
// empty when not known) holds a pictureWidth x pictureHeight window: the picture at s.
// Where it does not, the largest k < s at which the window, pictureWidth k / s x
// pictureHeight k / s logical pixels, fits, with the buffers still at s, so that each
// picture pixel is an exact k x k block of device pixels; a k whose buffer is no whole
// number of logical pixels (640 k / 3 at s = 3) is passed over. s when no k fits.
WholeScales FitWholeScale(int outputScale, const raster::PixelRect& room, int pictureWidth,
                          int pictureHeight);

}  // namespace platform::display::wayland
