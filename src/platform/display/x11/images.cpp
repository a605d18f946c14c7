#include "platform/display/x11/images.h"

namespace platform::display::x11 {

std::unique_ptr<X11Image> CreateImage(const std::shared_ptr<Connection>& connection, int width,
                                      int height) {
  if (width <= 0 || height <= 0) return nullptr;
  if (connection->SharedMemoryUsable()) {
    if (std::unique_ptr<X11Image> shared = CreateSharedImage(connection, width, height)) {
      return shared;
    }
    // A server that refuses once (a remote display, a system without shared memory) will
    // refuse again; the images from now on are plain ones.
    connection->GiveUpSharedMemory();
  }
  return CreatePlainImage(connection, width, height);
}

}  // namespace platform::display::x11
