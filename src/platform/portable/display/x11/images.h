// Off-screen images that the display can copy into a window. The X server reads an image
// in the screen's own pixel layout, in memory shared with it when it allows that, in
// ordinary memory sent over the connection otherwise. The platform draws 32-bit pixels
// with 8 bits a channel: on such a screen straight into the server's image, on any other
// (16 bits, or 10 bits a channel) into an image of its own that is converted at each
// present. A present copies only the rectangles it is given, each with a request of its
// own.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>

#include "platform/portable/display/display_backend.h"
#include "platform/portable/display/x11/connection.h"

namespace platform::display::x11 {

// An image in the screen's pixel layout, as the server reads it.
class ScreenImage {
 public:
  virtual ~ScreenImage() = default;
  // Its size, row length, bits per pixel and memory, which the caller writes into.
  virtual XImage& Raw() = 0;
  // Returns once the server has finished reading the memory for the last present.
  virtual void WaitUntilWritable() {}
  // Sends the requests that copy the rectangles of the image (within it, not empty, not
  // overlapping) into the drawable, the image's top-left corner at (x, y); the caller
  // flushes.
  virtual void PutInto(Drawable drawable, GC gc, int x, int y, const raster::PixelArea& area) = 0;
};

// The bytes of pixels that copying the area of an image sends to the server.
std::int64_t BytesOf(const XImage& image, const raster::PixelArea& area);

// A shared-memory image, or nullptr if the server or the system refuses one.
std::unique_ptr<ScreenImage> CreateSharedImage(std::shared_ptr<Connection> connection, int width,
                                               int height);
// An image in the program's own memory; nullptr only if there is no memory for it.
std::unique_ptr<ScreenImage> CreatePlainImage(std::shared_ptr<Connection> connection, int width,
                                              int height);

// An image the platform draws into, on its way to a window.
class X11Image : public NativeImage {
 public:
  // Sends what copies the parts of the image within `area` into the drawable, the image's
  // top-left corner at (x, y); the caller flushes. Returns the bytes of pixels sent.
  virtual std::int64_t PutInto(Drawable drawable, GC gc, int x, int y,
                               const raster::PixelArea& area) = 0;
};

// Draws 32-bit pixels and converts the parts that each present sends into the screen's
// image, of 16 bits a pixel or of 10 bits a channel.
std::unique_ptr<X11Image> CreateConvertingImage(std::unique_ptr<ScreenImage> screenImage,
                                                const ScreenFormat& screenFormat);

// An image for the connection's screen, shared while the server accepts that.
std::unique_ptr<X11Image> CreateImage(const std::shared_ptr<Connection>& connection, int width,
                                      int height);

}  // namespace platform::display::x11
