// The program's top-level window as the X11 backend hands it out: the window itself, and
// the last image presented in it, so that the backend can draw again whatever part of the
// window the screen loses while the thread sleeps, when nothing else would.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/display/display_backend.h"
#include "platform/display/x11/connection.h"
#include "platform/display/x11/top_level_window.h"

namespace platform::display::x11 {

class KeptPictureWindow;

// The windows handed out, by the top-level window each keeps. The backend and the windows
// share it, and each window takes itself out when it goes.
using KeptWindows = std::unordered_map<const TopLevelWindow*, KeptPictureWindow*>;

class KeptPictureWindow final : public NativeWindow {
 public:
  KeptPictureWindow(std::shared_ptr<Connection> connection, std::shared_ptr<KeptWindows> windows,
                    std::unique_ptr<TopLevelWindow> window);
  ~KeptPictureWindow() override;
  KeptPictureWindow(const KeptPictureWindow&) = delete;
  KeptPictureWindow& operator=(const KeptPictureWindow&) = delete;

  TopLevelWindow& Window() { return *window_; }

  FrameExtents Frame() override { return window_->Frame(); }
  void MoveFrameTo(int left, int top) override { window_->MoveFrameTo(left, top); }
  void Show() override { window_->Show(); }
  std::unique_ptr<NativeImage> CreateImage(int width, int height) override {
    return window_->CreateImage(width, height);
  }
  void Present(NativeImage& image, int x, int y) override;

  // Copies the last image presented into these parts of the X window `drawable` (which is
  // this window's), clipped to them; nothing if no image is left. The caller flushes.
  void Repair(Drawable drawable, const std::vector<XRectangle>& lost);

 private:
  std::shared_ptr<Connection> connection_;
  std::shared_ptr<KeptWindows> windows_;
  std::unique_ptr<TopLevelWindow> window_;
  // Made at the first repair; it is clipped to what each repair draws.
  GC repairGc_ = nullptr;
  // The last image presented, while it lives.
  NativeImage* lastImage_ = nullptr;
  std::weak_ptr<void> lastImageLifetime_;
  int lastX_ = 0;
  int lastY_ = 0;
};

}  // namespace platform::display::x11
