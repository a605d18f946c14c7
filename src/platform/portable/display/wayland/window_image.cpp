#include "platform/portable/display/wayland/window_image.h"

#include <new>

namespace platform::display::wayland {

std::unique_ptr<WindowImage> WindowImage::Create(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<WindowImage> image(new WindowImage);
  try {
    image->memory_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The rasteriser's own format, which is also that of the buffers (XRGB8888).
  image->pixels_ =
      raster::Image{image->memory_.data(), width, height, width, raster::PixelFormat{}};
  return image;
}

}  // namespace platform::display::wayland
