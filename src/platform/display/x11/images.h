// Off-screen images that the display can copy into a window: in memory shared with the
// X server when it allows that, in ordinary memory sent over the connection otherwise.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "platform/display/display_backend.h"
#include "platform/display/x11/connection.h"

namespace platform::display::x11 {

class X11Image : public NativeImage {
 public:
  // Sends the request that copies the whole image into the drawable with its top-left
  // corner at (x, y); the caller flushes.
  virtual void PutInto(Drawable drawable, GC gc, int x, int y) = 0;
};

// A shared-memory image, or nullptr if the server or the system refuses one.
std::unique_ptr<X11Image> CreateSharedImage(std::shared_ptr<Connection> connection, int width,
                                            int height);
// An image in the program's own memory; nullptr only if there is no memory for it.
std::unique_ptr<X11Image> CreatePlainImage(std::shared_ptr<Connection> connection, int width,
                                           int height);

// A shared-memory image while the server accepts them, a plain one otherwise.
std::unique_ptr<X11Image> CreateImage(const std::shared_ptr<Connection>& connection, int width,
                                      int height);

}  // namespace platform::display::x11
