// The image the platform draws a window's picture into, and the copy of its parts into the
// window. The X server reads an image in the screen's own pixel layout: in memory shared
// with it while it accepts that, so that a present costs no copy over the connection, and
// in the program's own memory, sent with each present, otherwise. The rasteriser draws
// 32-bit pixels of 8 bits a channel: on a screen of such pixels straight into the server's
// image; on any other (16 bits a pixel, or 10 bits a channel) into memory of the image's
// own, and each present converts the parts it sends into the server's image. On a scaled
// screen the server's image is the scale times larger each way, and the rasteriser draws
// into memory of the image's own at the program's size: each present copies the parts it
// sends into the server's image as blocks of the scale's size, and sends those blocks.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/portable/display/display_backend.h"
#include "platform/portable/display/x11/connection.h"
#include "platform/raster/format_conversion.h"
#include "platform/raster/scale.h"

namespace platform::display::x11 {

class WindowImage final : public NativeImage {
 public:
  // An image for the connection's screen, shown there at a whole `scale`, shared while
  // the server accepts that; nullptr if none can be made (an empty size, no memory).
  // An image that may change its scale later (Rescale) draws into memory of its own.
  static std::unique_ptr<WindowImage> Create(std::shared_ptr<Connection> connection, int width,
                                             int height, int scale, bool rescalable);
  ~WindowImage() override;
  WindowImage(const WindowImage&) = delete;
  WindowImage& operator=(const WindowImage&) = delete;

  raster::Image& Pixels() override { return pixels_; }
  void WaitUntilWritable() override;

  // Sends the requests that copy the parts of the image within `area` into the drawable,
  // the image's top-left corner at (x, y), one for each rectangle, and flushes them without
  // waiting for an answer. `area` and (x, y) are in the image's pixels, which the server's
  // image shows at its scale. Returns the bytes of pixels sent.
  std::int64_t PresentInto(Drawable drawable, GC gc, int x, int y, const raster::PixelArea& area);

  // Makes the server's image again for another whole scale, keeping the picture drawn;
  // only for an image made rescalable. False if the new one cannot be made: the image then
  // presents nothing.
  bool Rescale(int scale);

 private:
  explicit WindowImage(std::shared_ptr<Connection> connection);

  // Makes the server's image in memory shared with the server; false, with nothing made,
  // if the server or the system refuses.
  bool ShareMemory(int width, int height);
  // Makes the server's image in the program's own memory; false if there is none for it.
  bool UsePlainMemory(int width, int height);
  // Gives the rasteriser memory of its own, width x height, for a screen whose pixels it
  // cannot draw or whose server's image is larger than the image.
  bool DrawApart(int width, int height);
  // Returns once the server has read the shared memory for the last present.
  void WaitForServerReading();
  // Makes the server's image for the picture at scale_, shared where the server accepts
  // that; false if none can be made.
  bool MakeScreenImage();
  // Lets go of the server's image, and of the memory it shares with the server.
  void ReleaseScreenImage();

  std::shared_ptr<Connection> connection_;
  // How many of the server's image's pixels each of the image's takes along each axis.
  raster::Scale scale_;
  // The pixels in the screen's layout, as the server reads them.
  XImage* screenImage_ = nullptr;
  // While the memory is shared with the server: the segment. The XImage points at it, so
  // it lives on the heap and never moves.
  std::unique_ptr<XShmSegmentInfo> segment_;
  // Otherwise, the memory of the server's image.
  std::vector<std::uint32_t> plainMemory_;
  // The pixels the rasteriser draws, when they are not the server's image itself.
  std::vector<std::uint32_t> drawnMemory_;
  // From drawnMemory_ into the server's image.
  raster::FormatConversion toScreen_;
  raster::Image pixels_;
};

}  // namespace platform::display::x11
