// An image in memory shared with the X server, so that a present costs no copy over the
// connection. The server tells when it has finished reading it with a completion event.
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <vector>

#include "platform/portable/display/x11/errors.h"
#include "platform/portable/display/x11/images.h"

namespace platform::display::x11 {
namespace {

// The server sends the completion within a frame; the bound only matters if it never
// comes (the window was destroyed under the image, say), and then drawing may go ahead.
constexpr std::chrono::milliseconds CompletionTimeout{1000};

class SharedImage final : public ScreenImage {
 public:
  SharedImage(std::shared_ptr<Connection> connection, XImage* image,
              std::unique_ptr<XShmSegmentInfo> segment)
      : connection_(std::move(connection)), image_(image), segment_(std::move(segment)) {}

  ~SharedImage() override {
    // The server detaches after any copy still queued before the detach request; the
    // segment, already marked for removal, goes once both sides have let go.
    Display* display = connection_->display();
    XShmDetach(display, segment_.get());
    XFlush(display);
    connection_->ForgetShmSegment(segment_->shmseg);
    shmdt(segment_->shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
  }

  XImage& Raw() override { return *image_; }

  void WaitUntilWritable() override {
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

  void PutInto(Drawable drawable, GC gc, int x, int y, const raster::PixelArea& area) override {
    const std::vector<raster::PixelRect>& rects = area.rects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const raster::PixelRect& rect = rects[i];
      // The server handles the copies in order, so the completion of the last says that
      // it has read the memory for all of them.
      const bool last = i + 1 == rects.size();
      XShmPutImage(connection_->display(), drawable, gc, image_, rect.left, rect.top, x + rect.left,
                   y + rect.top, static_cast<unsigned>(rect.right - rect.left),
                   static_cast<unsigned>(rect.bottom - rect.top), last ? True : False);
    }
    if (!rects.empty()) connection_->NoteShmPresent(segment_->shmseg);
  }

 private:
  std::shared_ptr<Connection> connection_;
  XImage* image_;
  // The image points at this, so it must not move.
  std::unique_ptr<XShmSegmentInfo> segment_;
};

}  // namespace

std::unique_ptr<ScreenImage> CreateSharedImage(std::shared_ptr<Connection> connection, int width,
                                               int height) {
  Display* display = connection->display();
  // The image keeps a pointer to the segment's description, so it lives on the heap.
  auto segment = std::make_unique<XShmSegmentInfo>();
  XImage* image = XShmCreateImage(
      display, connection->visual(), static_cast<unsigned>(connection->depth()), ZPixmap, nullptr,
      segment.get(), static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) return nullptr;
  // The pixels are written as whole words in this machine's order, which the server must
  // read in the same order, as nothing converts them on the way.
  const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (image->bits_per_pixel != connection->screenFormat().bitsPerPixel ||
      image->bytes_per_line % 4 != 0 || image->byte_order != nativeOrder) {
    XDestroyImage(image);
    return nullptr;
  }
  const auto size =
      static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(image->height);
  segment->shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (segment->shmid < 0) {
    XDestroyImage(image);
    return nullptr;
  }
  void* address = shmat(segment->shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(segment->shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return nullptr;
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
    return nullptr;
  }
  return std::make_unique<SharedImage>(std::move(connection), image, std::move(segment));
}

}  // namespace platform::display::x11
