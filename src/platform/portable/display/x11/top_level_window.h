// The program's top-level window on the X display. It is placed for its frame before it is
// mapped where the window manager tells the frame then, and otherwise has the window
// manager centre the frame; it is drawn from its first present on.
// It remembers the last image presented in it, so that the backend can draw again whatever
// part of it the screen loses while the thread sleeps, when nothing else would.
//
// Its scale k and how it is fitted: docs/architecture.md, Scaling. Sizes and places given to
// the window and its images are the program's pixels; what the server reports (exposures,
// sizes, the frame) and where the window goes on the screen are pixels of the screen.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/portable/display/display_backend.h"
#include "platform/portable/display/last_presented.h"
#include "platform/portable/display/x11/connection.h"

namespace platform::display::x11 {

class WindowImage;

class TopLevelWindow final : public NativeWindow {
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
  std::int64_t Present(NativeImage& image, int x, int y, const raster::PixelArea& area) override;

  // Copies these parts of the window (in its own coordinates, pixels of the screen) from
  // the last image presented in it again; nothing if that image has gone.
  void Repair(const std::vector<XRectangle>& lost);

  // The native event that an X event of this window stands for, if any. Some events the
  // window answers itself: it keeps its size and leaves full-screen and maximised states.
  std::optional<NativeEvent> Translate(const XEvent& event);

  // The work area has changed (a panel came or went): where the screen's scale is above 1,
  // the window takes the largest scale up to it that fits the new work area with its
  // frame, as far as the frame is known, and shows its last picture again at once.
  void WorkAreaChanged();

  // The server reports the window's size or place: the window puts its client size back if
  // it is another, and measures a frame the window manager has not told once the frame
  // window holds it. Called from Translate, and by the backend while the thread sleeps, so
  // that a size someone else imposed does not last until the sleep ends.
  void Configured(const XConfigureEvent& configure);

 private:
  // A time stamp of the server's, from a change the window makes to one of its own
  // properties; CurrentTime if the server does not say within a moment.
  Time LearnServerTime();
  void Activate(Time time);
  // Copies the parts of the image within `area` into the window, and nothing else.
  std::int64_t CopyToWindow(NativeImage& image, int x, int y, const raster::PixelArea& area);
  void KeepClientSize(const XConfigureEvent& configure);
  // Places the window again if its frame has turned out other than it was placed for.
  void PlaceForFrame(const FrameExtents& frame);
  // The window manager has told the frame after the window was mapped: the window is placed
  // for it if it is another than the one it was placed for (a window manager that answered
  // the frame request late, or changed its frame since, as when the desktop's font grows),
  // but not for the frame of a full-screen or maximised state.
  void LearnFrame(const FrameExtents& frame);
  // Just before the map: the window is placed for the frame the window manager answers a
  // frame request with or, where it tells none, has the window manager centre the frame.
  void PlaceBeforeMapping();
  // Once the window is on the screen and the window manager has not told its frame yet:
  // the frame window, measured as soon as it holds the whole window, stands in for it.
  void MeasureUntoldFrame();
  // Takes another scale: a client area of that many times the asked-for size, images made
  // again for it, placed again, and the last picture shown anew.
  void Rescale(int scale);

  std::shared_ptr<Connection> connection_;
  // The window's scale; its images follow it.
  int scale_;
  Window window_;
  GC gc_;
  // The client area's size asked for, and what it takes on the screen at its scale.
  int logicalWidth_;
  int logicalHeight_;
  int clientWidth_;
  int clientHeight_;
  bool frameRequested_ = false;
  bool focused_ = false;
  // Someone else destroyed the window; the id names nothing now.
  bool destroyed_ = false;
  bool shown_ = false;
  bool frameLearnt_ = false;
  bool frameMeasured_ = false;
  // The window manager was asked to centre the frame (see PlaceBeforeMapping): the window
  // is where it belongs and never moves by itself.
  bool placedByGravity_ = false;
  // Where the window goes for a frame, and the frame it was last placed for.
  FramePlacement placement_;
  FrameExtents placedFor_{};
  // The images made for the window, while they live, so that a change of scale reaches
  // them.
  std::vector<std::pair<WindowImage*, std::weak_ptr<void>>> images_;
  // The last image presented, while it lives, and where it went.
  LastPresented<> last_;
};

}  // namespace platform::display::x11
