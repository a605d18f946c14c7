/*
 * Creates pixel memory that the program and the compositor both map, and wraps it as a wl_buffer.
 * Create sets up memory, mapping and buffer in turn, giving back what it holds if the memory or
 * mapping fails. The release event later reaches the owner through the stored callback.
 */
#include "platform/portable/display/wayland/shm_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::display::wayland {
namespace {

constexpr int BytesPerPixel = 4;

}  // namespace

int CreateSealedMemory(std::size_t size) {
  const int descriptor = memfd_create("quorvantel-buffer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (descriptor < 0) return -1;
  // The size is set before sealing, since the grow seal would refuse it afterwards.
  if (ftruncate(descriptor, static_cast<off_t>(size)) != 0 ||
      fcntl(descriptor, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

std::unique_ptr<ShmBuffer> ShmBuffer::Create(wl_shm* shm, int width, int height,
                                             std::function<void(ShmBuffer&)> released) {
  if (width <= 0 || height <= 0) return nullptr;
  const int stride = width * BytesPerPixel;
  // 640 x 480 pixels have a stride of 2560 bytes and take 1,228,800 bytes.
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  const int descriptor = CreateSealedMemory(size);
  if (descriptor < 0) return nullptr;
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  if (memory == MAP_FAILED) {
    close(descriptor);
    return nullptr;
  }
  // The constructor is private, which std::make_unique could not call.
  std::unique_ptr<ShmBuffer> buffer(new ShmBuffer);
  buffer->memory_ = memory;
  buffer->size_ = size;
  buffer->width_ = width;
  buffer->height_ = height;
  buffer->released_ = std::move(released);
  // The compositor maps the memory from the pool; the pool and the descriptor are not
  // needed once the buffer exists.
  wl_shm_pool* pool = wl_shm_create_pool(shm, descriptor, static_cast<std::int32_t>(size));
  buffer->buffer_ =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(descriptor);
  static const wl_buffer_listener listener = {.release = &ShmBuffer::OnRelease};
  // The listener keeps the object's address, which does not change when the unique_ptr is handed
  // to the caller.
  wl_buffer_add_listener(buffer->buffer_, &listener, buffer.get());
  return buffer;
}

ShmBuffer::~ShmBuffer() {
  // Destroying the proxy first means no release event can arrive for a deleted object.
  if (buffer_) wl_buffer_destroy(buffer_);
  if (memory_) munmap(memory_, size_);
}

raster::PixelBuffer ShmBuffer::Pixels() const {
  return raster::PixelBuffer{memory_, width_ * BytesPerPixel, Format()};
}

void ShmBuffer::OnRelease(void* data, wl_buffer*) {
  auto* buffer = static_cast<ShmBuffer*>(data);
  if (buffer->released_) buffer->released_(*buffer);
}

}  // namespace platform::display::wayland
