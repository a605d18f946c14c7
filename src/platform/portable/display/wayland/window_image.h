// The image the platform draws a window's picture into, and its present to the compositor
// (TopLevelWindow's present path, its shared-memory buffers and their commits, is defined
// in window_image.cpp). The image has the window's logical size, in the buffers' format,
// and lives in one of two places. In the program's own memory, which the compositor never
// reads: each present then copies what changed into a buffer of device pixels that the
// compositor does read. Or, where the buffers have the image's own size (at scale 1), in
// the very buffer that the next present shows: the picture is then kept nowhere else, and
// before each drawing the window moves it to a buffer that the compositor does not hold
// (see TopLevelWindow::MakeWritable). A drawing that writes what the image lacks spares
// that move its copy: the buffer moved to is left with the older frame it holds, and the
// drawing is told where.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/portable/display/display_backend.h"

namespace platform::display::wayland {

class TopLevelWindow;

class WindowImage final : public NativeImage {
 public:
  // nullptr for an empty size, or when there is no memory for it. The window is told
  // before each drawing, for as long as it lives (`windowLifetime`).
  static std::unique_ptr<WindowImage> Create(int width, int height, TopLevelWindow* window,
                                             std::weak_ptr<void> windowLifetime);
  raster::Image& Pixels() override { return pixels_; }
  void WaitUntilWritable() override;
  void WaitUntilWritableLacking(raster::PixelArea* lacking) override;

  bool InOwnMemory() const { return !memory_.empty(); }
  // The pixels are from now on those of a buffer of the image's size; the own memory goes.
  void UseBuffer(std::uint32_t* pixels, int stride);
  // The pixels go back into memory of their own, with what they hold now; false (and
  // nothing changed) when there is no memory for them.
  bool TakeOwnMemory();

 private:
  WindowImage() = default;

  TopLevelWindow* window_ = nullptr;
  std::weak_ptr<void> windowLifetime_;
  std::vector<std::uint32_t> memory_;
  raster::Image pixels_;
};

}  // namespace platform::display::wayland
