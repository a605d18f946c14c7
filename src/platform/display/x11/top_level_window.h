// The program's top-level window on the X display.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/display/display_backend.h"
#include "platform/display/x11/connection.h"
#include "platform/display/x11/window_hints.h"

namespace platform::display::x11 {

class TopLevelWindow : public NativeWindow {
 public:
  // A hidden window with every property the window manager needs already set.
  TopLevelWindow(std::shared_ptr<Connection> connection, const std::string& caption,
                 int clientWidth, int clientHeight);
  ~TopLevelWindow() override;
  TopLevelWindow(const TopLevelWindow&) = delete;
  TopLevelWindow& operator=(const TopLevelWindow&) = delete;

  FrameExtents Frame() override;
  void MoveFrameTo(int left, int top) override;
  void Show() override;
  std::unique_ptr<NativeImage> CreateImage(int width, int height) override;
  // Also repairs an exposed area from an image, outside the platform's repaints.
  std::int64_t Present(NativeImage& image, int x, int y, const raster::PixelArea& area) override;

  // The native event that an X event of this window stands for, if any.
  std::optional<NativeEvent> Translate(const XEvent& event);

 private:
  void Activate();

  std::shared_ptr<Connection> connection_;
  Window window_;
  GC gc_;
  SizeStates sizeStates_;
  int clientWidth_;
  int clientHeight_;
  bool frameRequested_ = false;
  bool focused_ = false;
};

}  // namespace platform::display::x11
