// A display that lives in memory, for tests and tools: a virtual screen with its own work
// area and window frame, input that a test injects, and read-back of what each window
// shows. Presenting copies the parts of the image it is given into the window's client
// pixels, as a screen would, and keeps which parts those were.
//
// What it honours of the display contract, and what it cannot:
//   [x] scale 1: the virtual screen's pixels are logical pixels.
//   [x] visible from Show, and showing what was presented from the first present on.
//   [x] placement: exactly where asked; the frame: the virtual screen's, known from the start.
//   [x] focus: given at Show, and never taken away; no focus events.
//   [ ] exposures: only those a test makes with Expose; the screen never loses a part itself.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/portable/display/display_backend.h"

namespace platform::display {

struct VirtualScreen {
  int width = 1280;
  int height = 1024;
  raster::PixelRect workArea{0, 0, 1280, 1024};
  FrameExtents frame;
  raster::PixelFormat format;
};

// What one window looks like on the virtual screen.
struct MemoryWindowState {
  std::string caption;
  int frameLeft = 0;  // outer top-left corner of the frame
  int frameTop = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  bool visible = false;
  bool focused = false;
  int presents = 0;
  // The rectangles of the image that the last present copied, and the bytes of pixels
  // that all presents copied.
  std::vector<raster::PixelRect> lastPresented;
  std::int64_t presentedBytes = 0;
  std::vector<std::uint32_t> clientPixels;  // in the screen's format, row after row
  raster::Rgb PixelAt(int x, int y, const raster::PixelFormat& format) const;
};

class MemoryBackend final : public DisplayBackend {
 public:
  explicit MemoryBackend(VirtualScreen screen = {});
  ~MemoryBackend() override;

  // The next CreateTopLevel fails with this reason.
  void FailNextWindow(std::string reason) { failNext_ = std::move(reason); }
  // Image creation fails from now on.
  void FailImages(bool fail) { failImages_ = fail; }

  // Input, delivered at the next poll, in order, to the newest window.
  void PressKey(UINT virtualKey, bool altHeld = false);
  void RequestClose();
  // The display lost that part of the client area (all of it by default): it shows black
  // there until the program draws it again.
  void Expose(raster::PixelRect area = {0, 0, 1 << 16, 1 << 16});

  const VirtualScreen& Screen() const { return screen_; }
  // The newest window, or nullptr when none is open.
  const MemoryWindowState* Window() const;
  int OpenWindows() const;
  // Images made and not yet released.
  int LiveImages() const { return *liveImages_; }

  std::unique_ptr<NativeWindow> CreateTopLevel(const std::string& caption, int clientWidth,
                                               int clientHeight, std::string* error) override;
  raster::PixelRect PrimaryWorkArea() override { return screen_.workArea; }
  void PollEvents(EventSink& sink) override;

 private:
  class VirtualWindow;
  friend class VirtualWindow;

  VirtualScreen screen_;
  std::string failNext_;
  bool failImages_ = false;
  std::shared_ptr<int> liveImages_ = std::make_shared<int>(0);
  std::vector<VirtualWindow*> windows_;
  std::deque<NativeEvent> pending_;
};

}  // namespace platform::display
