#include "platform/portable/display/wayland/window_image.h"

#include <algorithm>
#include <new>

#include "platform/portable/display/wayland/shm_buffer.h"
#include "platform/portable/display/wayland/top_level_window.h"

namespace platform::display::wayland {

std::unique_ptr<WindowImage> WindowImage::Create(int width, int height, TopLevelWindow* window,
                                                 std::weak_ptr<void> windowLifetime) {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<WindowImage> image(new WindowImage);
  try {
    image->memory_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  image->window_ = window;
  image->windowLifetime_ = std::move(windowLifetime);
  // The buffers' format, so that the picture is the same wherever it lives.
  image->pixels_ = raster::Image{image->memory_.data(), width, height, width, ShmBuffer::Format()};
  return image;
}

void WindowImage::WaitUntilWritable() {
  if (window_ && !windowLifetime_.expired()) window_->MakeWritable(*this);
}

void WindowImage::UseBuffer(std::uint32_t* pixels, int stride) {
  pixels_.pixels = pixels;
  pixels_.stride = stride;
  memory_.clear();
  memory_.shrink_to_fit();
}

bool WindowImage::TakeOwnMemory() {
  if (InOwnMemory()) return true;
  std::vector<std::uint32_t> memory;
  try {
    memory.resize(static_cast<std::size_t>(pixels_.width) *
                  static_cast<std::size_t>(pixels_.height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int y = 0; y < pixels_.height; ++y) {
    std::copy_n(
        pixels_.Row(y), pixels_.width,
        memory.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels_.width));
  }
  memory_ = std::move(memory);
  pixels_.pixels = memory_.data();
  pixels_.stride = pixels_.width;
  return true;
}

}  // namespace platform::display::wayland
