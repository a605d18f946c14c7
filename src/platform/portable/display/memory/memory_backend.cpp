/*
 * Keeps windows as arrays of pixels in memory, with events queued by calls instead of a desktop. A
 * window enters the backend's list when constructed and leaves it when destroyed, so the last
 * entry is the newest still open; events, exposures and Window() go to that one. A present copies
 * image pixels into the window's state and counts what was sent, and Window() gives that state to
 * be read back. Windows refer to the backend and must be gone before it is.
 */
#include "platform/portable/display/memory/memory_backend.h"

#include <algorithm>

namespace platform::display {
namespace {

class MemoryImage final : public NativeImage {
 public:
  MemoryImage(int width, int height, const raster::PixelFormat& format,
              std::shared_ptr<int> liveImages)
      : storage_(static_cast<std::size_t>(width) * height), liveImages_(std::move(liveImages)) {
    // The view points into storage_, which is not resized afterwards, so the pointer holds for the
    // image's life; rows follow one another without padding.
    image_ = raster::Image{storage_.data(), width, height, width, format};
    ++*liveImages_;
  }
  ~MemoryImage() override { --*liveImages_; }
  raster::Image& Pixels() override { return image_; }

 private:
  std::vector<std::uint32_t> storage_;
  raster::Image image_;
  // Shared with the backend, which an image may outlive.
  std::shared_ptr<int> liveImages_;
};

}  // namespace

// Nothing checks the range, so x and y must lie within the client area: in a window 200 wide, (3,
// 2) reads index 403.
raster::Rgb MemoryWindowState::PixelAt(int x, int y, const raster::PixelFormat& format) const {
  return format.Decode(clientPixels[static_cast<std::size_t>(y) * clientWidth + x]);
}

class MemoryBackend::VirtualWindow final : public NativeWindow {
 public:
  VirtualWindow(MemoryBackend& backend, MemoryWindowState state)
      : backend_(backend), state_(state) {
    backend_.windows_.push_back(this);
  }
  ~VirtualWindow() override { std::erase(backend_.windows_, this); }

  FrameExtents Frame() override { return backend_.screen_.frame; }
  void MoveFrameTo(int left, int top) override {
    state_.frameLeft = left;
    state_.frameTop = top;
  }
  void Show() override {
    state_.visible = true;
    state_.focused = true;
  }
  std::unique_ptr<NativeImage> CreateImage(int width, int height) override {
    if (backend_.failImages_) return nullptr;
    return std::make_unique<MemoryImage>(width, height, backend_.screen_.format,
                                         backend_.liveImages_);
  }
  std::int64_t Present(NativeImage& native, int x, int y, const raster::PixelArea& area) override {
    const raster::Image& image = native.Pixels();
    // Clipped to the image here so that no pixel outside it is read; the loops clip to the window,
    // since x and y may be negative.
    const raster::PixelArea sent = area.ClippedTo(image.width, image.height);
    for (const raster::PixelRect& rect : sent.rects()) {
      for (int row = rect.top; row < rect.bottom; ++row) {
        const int screenY = y + row;
        if (screenY < 0 || screenY >= state_.clientHeight) continue;
        for (int column = rect.left; column < rect.right; ++column) {
          const int screenX = x + column;
          if (screenX < 0 || screenX >= state_.clientWidth) continue;
          state_.clientPixels[static_cast<std::size_t>(screenY) * state_.clientWidth + screenX] =
              image.At(column, row);
        }
      }
    }
    // Counts what was sent even where it falls outside the window: a whole 10 x 10 image at x = -4
    // gives 400 bytes, though at most 60 pixels land.
    const std::int64_t bytes = sent.Pixels() * static_cast<std::int64_t>(sizeof(std::uint32_t));
    ++state_.presents;
    state_.lastPresented = sent.rects();
    state_.presentedBytes += bytes;
    return bytes;
  }

  const MemoryWindowState& State() const { return state_; }

  // The pixels a screen no longer has, as where a window was lifted off it: black until
  // the program draws them again.
  void Lose(const raster::PixelRect& area) {
    raster::PixelArea asked;
    asked.Add(area);
    const raster::PixelArea lost = asked.ClippedTo(state_.clientWidth, state_.clientHeight);
    for (const raster::PixelRect& rect : lost.rects()) {
      for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
          state_.clientPixels[static_cast<std::size_t>(y) * state_.clientWidth + x] = 0;
        }
      }
    }
  }

 private:
  MemoryBackend& backend_;
  MemoryWindowState state_;
};

MemoryBackend::MemoryBackend(VirtualScreen screen) : screen_(screen) {}

MemoryBackend::~MemoryBackend() = default;

void MemoryBackend::PressKey(UINT virtualKey, bool altHeld) {
  pending_.push_back({NativeEventKind::KeyPressed, virtualKey, altHeld});
  pending_.push_back({NativeEventKind::KeyReleased, virtualKey, altHeld});
}

void MemoryBackend::RequestClose() {
  pending_.push_back({NativeEventKind::CloseRequested});
}

void MemoryBackend::Expose(raster::PixelRect area) {
  // The pixels go black before the event is queued, so a part the program fails to redraw stays
  // black in the window's state.
  if (!windows_.empty()) windows_.back()->Lose(area);
  NativeEvent exposed{NativeEventKind::Exposed};
  exposed.area = area;
  pending_.push_back(exposed);
}

const MemoryWindowState* MemoryBackend::Window() const {
  return windows_.empty() ? nullptr : &windows_.back()->State();
}

int MemoryBackend::OpenWindows() const {
  return static_cast<int>(windows_.size());
}

std::unique_ptr<NativeWindow> MemoryBackend::CreateTopLevel(const std::string& caption,
                                                            int clientWidth, int clientHeight,
                                                            std::string* error) {
  if (!failNext_.empty()) {
    *error = std::move(failNext_);
    // A moved-from string may still hold text; clearing it makes the failure count for this one
    // call.
    failNext_.clear();
    return nullptr;
  }
  MemoryWindowState state;
  state.caption = caption;
  state.clientWidth = clientWidth;
  state.clientHeight = clientHeight;
  // Until something is drawn the client area shows the dialog background.
  state.clientPixels.assign(static_cast<std::size_t>(clientWidth) * clientHeight,
                            screen_.format.Encode(ButtonFaceColour));
  return std::make_unique<VirtualWindow>(*this, std::move(state));
}

void MemoryBackend::PollEvents(EventSink& sink) {
  // Looks for a window again before each event, as the sink may destroy the last one; events left
  // over then wait for a poll with a window open.
  while (!pending_.empty() && !windows_.empty()) {
    // Copied and removed before the call, so that a sink that polls again does not get the same
    // event twice.
    const NativeEvent event = pending_.front();
    pending_.pop_front();
    sink.OnNativeEvent(*windows_.back(), event);
  }
}

}  // namespace platform::display
