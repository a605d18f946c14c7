#include "platform/portable/display/x11/window_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <new>

#include "platform/portable/display/x11/errors.h"

namespace platform::display::x11 {
namespace {

// The server sends the completion within a frame; the bound only matters if it never
// comes (the window was destroyed under the image, say), and then drawing may go ahead.
constexpr std::chrono::milliseconds CompletionTimeout{1000};

// The pixels are written as whole words (of 32 or 16 bits) in this machine's order.
constexpr int NativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

}  // namespace

std::unique_ptr<WindowImage> WindowImage::Create(std::shared_ptr<Connection> connection, int width,
                                                 int height, int scale, bool rescalable) {
  if (width <= 0 || height <= 0) return nullptr;
  const int bitsPerPixel = connection->screenFormat().bitsPerPixel;
  if (bitsPerPixel != 16 && bitsPerPixel != 32) return nullptr;
  std::unique_ptr<WindowImage> image(new WindowImage(std::move(connection)));
  image->scale_ = raster::Scale::Whole(scale);
  image->pixels_.width = width;
  image->pixels_.height = height;
  if (!image->MakeScreenImage()) return nullptr;

  const raster::PixelFormat& screen = image->connection_->screenFormat();
  if (!screen.DrawnDirectly() || !image->scale_.IsOne() || rescalable) {
    return image->DrawApart(width, height) ? std::move(image) : nullptr;
  }
  // The rasteriser draws straight into the server's image.
  XImage& raw = *image->screenImage_;
  image->pixels_ = raster::Image{reinterpret_cast<std::uint32_t*>(raw.data), width, height,
                                 raw.bytes_per_line / 4, screen};
  return image;
}

bool WindowImage::MakeScreenImage() {
  Connection& display = *connection_;
  const int screenWidth = raster::DeviceLength(pixels_.width, scale_);
  const int screenHeight = raster::DeviceLength(pixels_.height, scale_);
  if (display.SharedMemoryUsable() && !ShareMemory(screenWidth, screenHeight)) {
    // A server that refuses once (a remote display, a system without shared memory) will
    // refuse again; the images from now on are plain ones.
    display.GiveUpSharedMemory();
  }
  return segment_ || UsePlainMemory(screenWidth, screenHeight);
}

bool WindowImage::Rescale(int scale) {
  if (drawnMemory_.empty()) return false;
  // The server may still be reading the old image for the last present.
  WaitForServerReading();
  ReleaseScreenImage();
  scale_ = raster::Scale::Whole(scale);
  return MakeScreenImage();
}

WindowImage::WindowImage(std::shared_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

WindowImage::~WindowImage() {
  ReleaseScreenImage();
}

void WindowImage::ReleaseScreenImage() {
  if (!screenImage_) return;
  if (segment_) {
    // The server detaches after any copy still queued before the detach request; the
    // segment, already marked for removal, goes once both sides have let go.
    Display* display = connection_->display();
    XShmDetach(display, segment_.get());
    XFlush(display);
    connection_->ForgetShmSegment(segment_->shmseg);
    shmdt(segment_->shmaddr);
    segment_.reset();
  }
  // The memory is the segment's or the vector's, not Xlib's to free.
  screenImage_->data = nullptr;
  XDestroyImage(screenImage_);
  screenImage_ = nullptr;
}

bool WindowImage::ShareMemory(int width, int height) {
  Display* display = connection_->display();
  auto segment = std::make_unique<XShmSegmentInfo>();
  XImage* image = XShmCreateImage(
      display, connection_->visual(), static_cast<unsigned>(connection_->depth()), ZPixmap, nullptr,
      segment.get(), static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) return false;
  // The server must read the pixels in the order they are written, as nothing converts
  // them on the way.
  if (image->bits_per_pixel != connection_->screenFormat().bitsPerPixel ||
      image->bytes_per_line % 4 != 0 || image->byte_order != NativeByteOrder) {
    XDestroyImage(image);
    return false;
  }
  const auto size =
      static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(image->height);
  segment->shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (segment->shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  void* address = shmat(segment->shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(segment->shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return false;
  }
  // Marked for removal as soon as this process is attached, before the server is: the
  // segment then goes with the last side to let go, so that no end of the program (a
  // kill, a lost server while the attach waits for its answer) can leave it behind.
  // Linux lets the server still attach a segment so marked while this process holds it.
  shmctl(segment->shmid, IPC_RMID, nullptr);
  segment->shmaddr = image->data = static_cast<char*>(address);
  segment->readOnly = False;

  // A server on another machine, or one that may not see this process's memory, refuses
  // the attach with a protocol error.
  bool attached = false;
  {
    ErrorTrap trap(display);
    attached = XShmAttach(display, segment.get()) && !trap.Failed();
  }
  if (!attached) {
    shmdt(address);
    image->data = nullptr;
    XDestroyImage(image);
    return false;
  }
  screenImage_ = image;
  segment_ = std::move(segment);
  return true;
}

bool WindowImage::UsePlainMemory(int width, int height) {
  // Rows of whole 32-bit words, whatever the size of a pixel.
  const int bitsPerPixel = connection_->screenFormat().bitsPerPixel;
  const int wordsPerRow = (width * bitsPerPixel + 31) / 32;
  try {
    plainMemory_.resize(static_cast<std::size_t>(wordsPerRow) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  XImage* image = XCreateImage(
      connection_->display(), connection_->visual(), static_cast<unsigned>(connection_->depth()),
      ZPixmap, 0, reinterpret_cast<char*>(plainMemory_.data()), static_cast<unsigned>(width),
      static_cast<unsigned>(height), 32, wordsPerRow * 4);
  if (!image) return false;
  if (image->bits_per_pixel != bitsPerPixel) {
    image->data = nullptr;
    XDestroyImage(image);
    return false;
  }
  // Xlib swaps the words on the way if the server's order differs.
  image->byte_order = NativeByteOrder;
  screenImage_ = image;
  return true;
}

bool WindowImage::DrawApart(int width, int height) {
  try {
    drawnMemory_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const raster::PixelFormat& screen = connection_->screenFormat();
  const raster::PixelFormat drawn = screen.DrawingFormat();
  toScreen_ = raster::FormatConversion(drawn, screen);
  pixels_ = raster::Image{drawnMemory_.data(), width, height, width, drawn};
  return true;
}

void WindowImage::WaitUntilWritable() {
  // Drawn pixels of the image's own memory are the program's alone, so they can be drawn
  // into at any time; a present waits before it converts them into the server's image.
  if (drawnMemory_.empty()) WaitForServerReading();
}

void WindowImage::WaitForServerReading() {
  if (!segment_) return;
  const ShmSeg segment = segment_->shmseg;
  Connection& connection = *connection_;
  while (connection.ShmPresentsInFlight(segment) > 0) {
    XEvent completion;
    const bool arrived = connection.TakeEvent(
        [&connection, segment](const XEvent& event) {
          return connection.IsShmCompletion(event) &&
                 reinterpret_cast<const XShmCompletionEvent&>(event).shmseg == segment;
        },
        CompletionTimeout, &completion);
    if (!arrived) {
      connection.ForgetShmSegment(segment);
      return;
    }
    connection.NoteShmCompletion(segment);
  }
}

std::int64_t WindowImage::PresentInto(Drawable drawable, GC gc, int x, int y,
                                      const raster::PixelArea& area) {
  const raster::PixelArea sent = area.ClippedTo(pixels_.width, pixels_.height);
  if (sent.empty() || !screenImage_) return 0;
  if (!drawnMemory_.empty()) {
    // The server may still be reading the memory for the last present.
    WaitForServerReading();
    raster::ScaledCopyArea(pixels_, sent, toScreen_,
                           raster::PixelBuffer{screenImage_->data, screenImage_->bytes_per_line,
                                               connection_->screenFormat()},
                           scale_);
  }
  // What the parts sent change in the server's image, and where the image goes there.
  const raster::PixelArea onScreen =
      raster::DeviceAreaOf(sent, scale_, pixels_.width, pixels_.height);
  const std::vector<raster::PixelRect>& rects = onScreen.rects();
  // The scale is a whole one.
  x *= scale_.numerator;
  y *= scale_.numerator;
  Display* display = connection_->display();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const raster::PixelRect& rect = rects[i];
    const auto width = static_cast<unsigned>(rect.right - rect.left);
    const auto height = static_cast<unsigned>(rect.bottom - rect.top);
    if (segment_) {
      // The server handles the copies in order, so the completion of the last says that
      // it has read the memory for all of them.
      const bool last = i + 1 == rects.size();
      XShmPutImage(display, drawable, gc, screenImage_, rect.left, rect.top, x + rect.left,
                   y + rect.top, width, height, last ? True : False);
    } else {
      XPutImage(display, drawable, gc, screenImage_, rect.left, rect.top, x + rect.left,
                y + rect.top, width, height);
    }
  }
  if (segment_) connection_->NoteShmPresent(segment_->shmseg);
  // No round trip: the copy is on its way, and a shared image says when it has arrived.
  XFlush(display);
  return onScreen.Pixels() * (screenImage_->bits_per_pixel / 8);
}

}  // namespace platform::display::x11
