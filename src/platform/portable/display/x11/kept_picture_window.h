// The program's top-level window as the X11 backend hands it out: the window, which also
// remembers the last image presented in it, so that the backend can draw again whatever
// part of the window the screen loses while the thread sleeps, when nothing else would.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/portable/display/x11/connection.h"
#include "platform/portable/display/x11/top_level_window.h"

namespace platform::display::x11 {

class KeptPictureWindow final : public TopLevelWindow {
 public:
  using TopLevelWindow::TopLevelWindow;

  std::int64_t Present(NativeImage& image, int x, int y, const raster::PixelArea& area) override;

  // Copies these parts of the window (in its own coordinates) from the last image
  // presented in it again; nothing if that image has gone.
  void Repair(const std::vector<XRectangle>& lost);

 private:
  // The last image presented, while it lives.
  NativeImage* lastImage_ = nullptr;
  std::weak_ptr<void> lastImageLifetime_;
  int lastX_ = 0;
  int lastY_ = 0;
};

}  // namespace platform::display::x11
