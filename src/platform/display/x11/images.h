// Off-screen images that the display can copy into a window. The X server reads an image
// in the screen's own pixel layout, in memory shared with it when it allows that, in
// ordinary memory sent over the connection otherwise. The platform draws 32-bit pixels:
// on a 32-bit screen straight into the server's image, on a 16-bit one into an image of
// its own that is converted at each present.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "platform/display/display_backend.h"
#include "platform/display/x11/connection.h"

namespace platform::display::x11 {

// An image in the screen's pixel layout, as the server reads it.
class ScreenImage {
 public:
  virtual ~ScreenImage() = default;
  // Its size, row length, bits per pixel and memory, which the caller writes into.
  virtual XImage& Raw() = 0;
  // Returns once the server has finished reading the memory for the last present.
  virtual void WaitUntilWritable() {}
  // Sends the request that copies the whole image into the drawable with its top-left
  // corner at (x, y); the caller flushes.
  virtual void PutInto(Drawable drawable, GC gc, int x, int y) = 0;
};

// A shared-memory image, or nullptr if the server or the system refuses one.
std::unique_ptr<ScreenImage> CreateSharedImage(std::shared_ptr<Connection> connection, int width,
                                               int height);
// An image in the program's own memory; nullptr only if there is no memory for it.
std::unique_ptr<ScreenImage> CreatePlainImage(std::shared_ptr<Connection> connection, int width,
                                              int height);

// An image the platform draws into, on its way to a window.
class X11Image : public NativeImage {
 public:
  // Sends what copies the whole image into the drawable with its top-left corner at
  // (x, y); the caller flushes.
  virtual void PutInto(Drawable drawable, GC gc, int x, int y) = 0;
};

// Draws 32-bit pixels and converts them into a 16-bit screen image at each present.
std::unique_ptr<X11Image> CreateConvertingImage(std::unique_ptr<ScreenImage> screenImage,
                                                const ScreenFormat& screenFormat);

// An image for the connection's screen, shared while the server accepts that.
std::unique_ptr<X11Image> CreateImage(const std::shared_ptr<Connection>& connection, int width,
                                      int height);

}  // namespace platform::display::x11
