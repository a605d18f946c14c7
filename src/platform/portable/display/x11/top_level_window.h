// The program's top-level window on the X display.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/portable/display/display_backend.h"
#include "platform/portable/display/x11/connection.h"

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
  void PlaceFrame(const FramePlacement& place) override;
  void Show() override;
  std::unique_ptr<NativeImage> CreateImage(int width, int height) override;
  // Also repairs an exposed area from an image, outside the platform's repaints.
  std::int64_t Present(NativeImage& image, int x, int y, const raster::PixelArea& area) override;

  // The native event that an X event of this window stands for, if any. Some events the
  // window answers itself: it keeps its size and leaves full-screen and maximised states.
  std::optional<NativeEvent> Translate(const XEvent& event);

  // Puts the client size back when the server reports the window at another one. Called
  // from Translate, and by the backend while the thread sleeps, so that a size someone
  // else imposed does not last until the sleep ends.
  void KeepClientSize(const XConfigureEvent& configure);

 private:
  // A time stamp of the server's, from a change the window makes to one of its own
  // properties; CurrentTime if the server does not say within a moment.
  Time LearnServerTime();
  void Activate(Time time);
  // Places the window again if its frame has turned out other than it was placed for.
  void PlaceForFrame(const FrameExtents& frame);
  // The window manager has told the frame after the window was mapped: the window is placed
  // for it, the first time only, so that it moves at most once by itself.
  void LearnFrame(const FrameExtents& frame);
  // Learns the frame once the window is on the screen, and places the window for it.
  void LearnFrameOnceShown();

  std::shared_ptr<Connection> connection_;
  Window window_;
  GC gc_;
  int clientWidth_;
  int clientHeight_;
  bool frameRequested_ = false;
  bool focused_ = false;
  // Someone else destroyed the window; the id names nothing now.
  bool destroyed_ = false;
  bool shown_ = false;
  bool frameLearnt_ = false;
  // Where the window goes for a frame, and the frame it was last placed for.
  FramePlacement placement_;
  FrameExtents placedFor_{};
};

}  // namespace platform::display::x11
