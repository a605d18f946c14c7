// The image the platform draws a window's picture into: the program's own memory, of the
// window's logical size. The compositor never reads it; each present copies what changed
// into a buffer of device pixels that the compositor does read, so the image can be drawn
// into at any time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/portable/display/display_backend.h"

namespace platform::display::wayland {

class WindowImage final : public NativeImage {
 public:
  // nullptr for an empty size, or when there is no memory for it.
  static std::unique_ptr<WindowImage> Create(int width, int height);
  raster::Image& Pixels() override { return pixels_; }

 private:
  WindowImage() = default;

  std::vector<std::uint32_t> memory_;
  raster::Image pixels_;
};

}  // namespace platform::display::wayland
