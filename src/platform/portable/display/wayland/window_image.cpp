#include "platform/portable/display/wayland/window_image.h"

#include <viewporter-client.h>

#include <algorithm>
#include <new>

#include "platform/portable/display/wayland/shm_buffer.h"
#include "platform/portable/display/wayland/top_level_window.h"

namespace platform::display::wayland {
namespace {

// A compositor lets go of a buffer by the next frame it shows; one that holds all of them
// this long has the present wait for the next one instead.
constexpr std::int64_t ReleaseTimeoutNs = 1'000'000'000;

constexpr std::int64_t BytesPerPixel = 4;

}  // namespace

std::unique_ptr<WindowImage> WindowImage::Create(int width, int height, TopLevelWindow* window,
                                                 std::weak_ptr<void> windowLifetime) {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<WindowImage> image(new WindowImage);
  try {
    image->memory_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  image->window_ = window;
  image->windowLifetime_ = std::move(windowLifetime);
  // The buffers' format, so that the picture is the same wherever it lives.
  image->pixels_ = raster::Image{image->memory_.data(), width, height, width, ShmBuffer::Format()};
  return image;
}

void WindowImage::WaitUntilWritable() {
  WaitUntilWritableLacking(nullptr);
}

void WindowImage::WaitUntilWritableLacking(raster::PixelArea* lacking) {
  if (window_ && !windowLifetime_.expired()) window_->MakeWritable(*this, lacking);
}

void WindowImage::UseBuffer(std::uint32_t* pixels, int stride) {
  pixels_.pixels = pixels;
  pixels_.stride = stride;
  memory_.clear();
  memory_.shrink_to_fit();
}

bool WindowImage::TakeOwnMemory() {
  if (InOwnMemory()) return true;
  std::vector<std::uint32_t> memory;
  try {
    memory.resize(static_cast<std::size_t>(pixels_.width) *
                  static_cast<std::size_t>(pixels_.height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int y = 0; y < pixels_.height; ++y) {
    std::copy_n(
        pixels_.Row(y), pixels_.width,
        memory.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels_.width));
  }
  memory_ = std::move(memory);
  pixels_.pixels = memory_.data();
  pixels_.stride = pixels_.width;
  return true;
}

// The window's present: its buffers, what it commits of them and when.

std::int64_t TopLevelWindow::Present(NativeImage& image, int x, int y,
                                     const raster::PixelArea& area) {
  // The images presented in a window of this backend are those its CreateImage made. The
  // buffers show the client area, so an image is shown when it covers it from the corner,
  // as the drawing surface does.
  auto* ours = dynamic_cast<WindowImage*>(&image);
  if (!ours || x != 0 || y != 0 || ours->Pixels().width != clientWidth_ ||
      ours->Pixels().height != clientHeight_) {
    return 0;
  }
  if (ours != last_.image()) {
    // Another image: the one before, if it still lives, takes its picture back.
    LeaveBuffers();
    last_.Remember(*ours);
  }
  const raster::PixelArea changed = area.ClippedTo(clientWidth_, clientHeight_);
  pending_.AddApart(changed.rects());
  return CommitPending();
}

std::int64_t TopLevelWindow::CommitPending() {
  if (!configured_ || !last_.image()) return 0;
  // One frame queued at the compositor at most: the rest waits until it has been shown,
  // and then goes as one.
  if (frameCallback_) return 0;
  // The first present shows the window even if it changes nothing.
  if (pending_.empty() && attached_) return 0;
  if (scaleDirty_) {
    scaleDirty_ = false;
    if (ChooseScales()) ApplyWindowSize();
  }
  if (buffersScale_ != scale_) {
    // Buffers of another size: each must be given the whole picture, from the image's
    // own memory.
    LeaveBuffers();
    RetireBuffers();
    buffersScale_ = scale_;
    pending_ = raster::PixelArea::Whole(clientWidth_, clientHeight_);
  }

  // What changed since the buffer the compositor shows now: this present's rectangles.
  const raster::PixelArea damage =
      raster::DeviceAreaOf(pending_, scale_, clientWidth_, clientHeight_);
  std::int64_t bytes = 0;
  // Where the picture lives in a buffer, it was drawn there in place; it moves to a free
  // one only if it is still the one shown (a present with nothing drawn since the last).
  if (imageBuffer_ && ledger_.Held(*imageBuffer_) && !MoveImageToFreeBuffer()) return 0;
  int chosen = 0;
  if (imageBuffer_) {
    chosen = *imageBuffer_;
    ledger_.Fill(chosen, pending_);  // it lacks nothing but what was drawn into it
    bytes = movedBytes_ + damage.Pixels() * BytesPerPixel;
  } else {
    const std::optional<int> free = FreeBuffer();
    if (!free) return 0;
    chosen = *free;
    const raster::PixelArea written = ledger_.Fill(chosen, pending_);
    raster::ScaledCopyArea(last_.image()->Pixels(), written, conversion_,
                           buffers_[static_cast<std::size_t>(chosen)]->Pixels(), scale_);
    bytes =
        raster::DeviceAreaOf(written, scale_, clientWidth_, clientHeight_).Pixels() * BytesPerPixel;
  }
  movedBytes_ = 0;
  ShmBuffer& buffer = *buffers_[static_cast<std::size_t>(chosen)];

  wl_surface_attach(surface_, buffer.buffer(), 0, 0);
  if (viewport_) {
    // The buffer's pixels, however many, cover the window's logical size.
    wp_viewport_set_destination(viewport_, windowWidth_, windowHeight_);
  } else {
    wl_surface_set_buffer_scale(surface_, bufferScale_);
  }
  if (connection_->compositorVersion() >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    for (const raster::PixelRect& rect : damage.rects()) {
      wl_surface_damage_buffer(surface_, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top);
    }
  } else {
    // In the surface's logical pixels: the picture's own where the window has its size,
    // else the device pixels over the buffers' scale, rounded out.
    const bool pictureSized = windowWidth_ == clientWidth_ && windowHeight_ == clientHeight_;
    const int over = bufferScale_;
    for (const raster::PixelRect& rect : (pictureSized ? pending_ : damage).rects()) {
      const int left = pictureSized ? rect.left : rect.left / over;
      const int top = pictureSized ? rect.top : rect.top / over;
      const int right = pictureSized ? rect.right : (rect.right + over - 1) / over;
      const int bottom = pictureSized ? rect.bottom : (rect.bottom + over - 1) / over;
      wl_surface_damage(surface_, left, top, right - left, bottom - top);
    }
  }
  static const wl_callback_listener frameListener = {.done = OnFrameDone};
  frameCallback_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frameCallback_, &frameListener, this);
  wl_surface_commit(surface_);
  attached_ = true;
  pending_.Clear();
  connection_->Flush();
  // A buffer of the image's own size holds the whole picture now; from here on the
  // picture lives there alone, and the image's own memory goes.
  if (!imageBuffer_ && buffer.width() == clientWidth_ && buffer.height() == clientHeight_) {
    const raster::PixelBuffer pixels = buffer.Pixels();
    last_.image()->UseBuffer(static_cast<std::uint32_t*>(pixels.data),
                             pixels.bytesPerRow / static_cast<int>(BytesPerPixel));
    imageBuffer_ = chosen;
  }
  return bytes;
}

std::optional<int> TopLevelWindow::FreeBuffer() {
  std::optional<int> chosen = ledger_.ChooseFree();
  if (!chosen && ledger_.count() < BufferLedger::MostBuffers) {
    std::unique_ptr<ShmBuffer> buffer =
        ShmBuffer::Create(connection_->shm(), raster::DeviceLength(clientWidth_, scale_),
                          raster::DeviceLength(clientHeight_, scale_),
                          [this](ShmBuffer& released) { BufferReleased(released); });
    if (!buffer) return std::nullopt;
    buffers_.push_back(std::move(buffer));
    chosen = ledger_.Add();
  }
  if (!chosen) {
    // The compositor holds every buffer: wait for it to let go of one.
    connection_->loop().DispatchUntilDone([this] { return ledger_.ChooseFree().has_value(); },
                                          ReleaseTimeoutNs);
    chosen = ledger_.ChooseFree();
    if (!chosen || buffersScale_ != scale_) return std::nullopt;
  }
  return chosen;
}

bool TopLevelWindow::MoveImageToFreeBuffer(raster::PixelArea* lacking) {
  const std::optional<int> free = FreeBuffer();
  if (!free || !imageBuffer_) {
    LeaveBuffers();
    return false;
  }
  ShmBuffer& target = *buffers_[static_cast<std::size_t>(*free)];
  const raster::PixelArea& lacks = ledger_.Lacks(*free);
  if (lacking) {
    // The drawing that follows writes these parts itself, from the picture it draws.
    if (lacking->empty()) {
      *lacking = lacks;
    } else {
      for (const raster::PixelRect& rect : lacks.rects()) lacking->Add(rect);
    }
  } else {
    // The buffer shown holds the whole picture; the free one is given what it lacks of
    // it. Reading a held buffer is allowed, writing it never.
    const raster::PixelBuffer shown = buffers_[static_cast<std::size_t>(*imageBuffer_)]->Pixels();
    const raster::Image from{static_cast<std::uint32_t*>(shown.data), clientWidth_, clientHeight_,
                             shown.bytesPerRow / static_cast<int>(BytesPerPixel), shown.format};
    raster::ScaledCopyArea(from, lacks, conversion_, target.Pixels(), raster::Scale{});
  }
  movedBytes_ += lacks.Pixels() * BytesPerPixel;
  ledger_.CaughtUp(*free);
  const raster::PixelBuffer pixels = target.Pixels();
  last_.image()->UseBuffer(static_cast<std::uint32_t*>(pixels.data),
                           pixels.bytesPerRow / static_cast<int>(BytesPerPixel));
  imageBuffer_ = *free;
  return true;
}

void TopLevelWindow::LeaveBuffers() {
  if (!imageBuffer_) return;
  imageBuffer_.reset();
  WindowImage* last = last_.image();
  if (!last) return;
  if (!last->TakeOwnMemory()) {
    connection_->EndForLostConnection("no memory for the window's picture");
  }
}

void TopLevelWindow::MakeWritable(WindowImage& image, raster::PixelArea* lacking) {
  if (&image != last_.image() || !imageBuffer_) return;
  if (ledger_.Held(*imageBuffer_)) MoveImageToFreeBuffer(lacking);
}

void TopLevelWindow::RetireBuffers() {
  for (int i = 0; i < ledger_.count(); ++i) {
    std::unique_ptr<ShmBuffer>& buffer = buffers_[static_cast<std::size_t>(i)];
    if (ledger_.Held(i)) retired_.push_back(std::move(buffer));
  }
  buffers_.clear();
  ledger_.Clear();
}

void TopLevelWindow::BufferReleased(ShmBuffer& released) {
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    if (buffers_[i].get() == &released) {
      ledger_.Release(static_cast<int>(i));
      return;
    }
  }
  // A retired buffer goes once the compositor has let go of it, though not from within its
  // own release: it is put aside until the window next settles.
  for (std::unique_ptr<ShmBuffer>& buffer : retired_) {
    if (buffer.get() == &released) released_.push_back(std::move(buffer));
  }
  std::erase(retired_, nullptr);
}

}  // namespace platform::display::wayland
