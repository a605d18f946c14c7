// One buffer of device pixels shared with the compositor: anonymous memory (a sealed memfd, so
// that nothing is left in the file system however the program ends) that both map, handed
// over as a wl_buffer of 32-bit XRGB pixels, the format every compositor reads.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/raster/format_conversion.h"

namespace platform::display::wayland {

// A descriptor of `size` bytes of anonymous memory, sealed at that size (F_SEAL_SHRINK,
// F_SEAL_GROW, F_SEAL_SEAL) so that the compositor that maps it can trust it never
// shrinks under its reading, nor gains another seal; -1 if the memory cannot be had.
int CreateSealedMemory(std::size_t size);

class ShmBuffer {
 public:
  // A buffer of width x height pixels; nullptr if the memory cannot be had. `released`
  // runs when the compositor lets go of the buffer.
  static std::unique_ptr<ShmBuffer> Create(wl_shm* shm, int width, int height,
                                           std::function<void(ShmBuffer&)> released);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  // XRGB8888: red, green and blue in the low three bytes of a little-endian word, as the
  // rasteriser draws them. The top byte is set too: compositors and their screenshots
  // that copy the word whole then see an opaque pixel.
  static raster::PixelFormat Format() {
    raster::PixelFormat format;
    format.alwaysSet = 0xFF000000;
    return format;
  }

  wl_buffer* buffer() const { return buffer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels, for writing while the compositor does not hold the buffer.
  raster::PixelBuffer Pixels() const;

 private:
  ShmBuffer() = default;
  static void OnRelease(void* data, wl_buffer* buffer);

  wl_buffer* buffer_ = nullptr;
  void* memory_ = nullptr;
  std::size_t size_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::function<void(ShmBuffer&)> released_;
};

}  // namespace platform::display::wayland
