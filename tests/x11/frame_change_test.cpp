// A frame the window manager changes once the window is on the screen (a larger caption
// font, say) has the window centred on it again; a frame taken away, as a window manager
// takes it from a window it makes full screen (a moment before it sets the state, some of
// them), leaves the window where it is. On a bare server the test plays the window manager:
// it answers the frame request, tells the frames, and watches where the window goes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "other_client.h"
#include "private_desktop.h"
#include "running_program.h"

// Last: Xlib's macros (None, Bool) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

struct Frame {
  long left, right, top, bottom;
};

// The test's own connection, announcing a window manager that answers frame requests, on
// the server the probe looks at.
class PretendWindowManager {
 public:
  PretendWindowManager(const DesktopProbe& probe, const std::string& displayName)
      : probe_(probe), announcer_(displayName), display_(XOpenDisplay(displayName.c_str())) {
    if (!display_) return;
    const WindowId check = announcer_.CreateHiddenWindow();
    announcer_.SetWindowProperty(check, "_NET_SUPPORTING_WM_CHECK", check);
    announcer_.SetWindowProperty(probe.root(), "_NET_SUPPORTING_WM_CHECK", check);
    const long supported[] = {static_cast<long>(Intern("_NET_REQUEST_FRAME_EXTENTS")),
                              static_cast<long>(Intern("_NET_FRAME_EXTENTS"))};
    XChangeProperty(display_, probe.root(), Intern("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), 2);
    // The program's requests to the window manager go to the root window.
    XSelectInput(display_, probe.root(), SubstructureNotifyMask);
    XSync(display_, False);
  }
  ~PretendWindowManager() {
    if (display_) XCloseDisplay(display_);
  }
  PretendWindowManager(const PretendWindowManager&) = delete;
  PretendWindowManager& operator=(const PretendWindowManager&) = delete;

  bool connected() const { return display_ != nullptr; }

  // The window whose frame the program asks for; 0 if no request came in time.
  Window AwaitFrameRequest() {
    std::optional<Window> asked;
    Await([&](const XEvent& event) {
      if (event.type == ClientMessage &&
          event.xclient.message_type == Intern("_NET_REQUEST_FRAME_EXTENTS")) {
        asked = event.xclient.window;
      }
      return asked.has_value();
    });
    if (asked) XSelectInput(display_, *asked, StructureNotifyMask);
    return asked.value_or(0);
  }

  void TellFrame(Window window, Frame frame) {
    const long extents[] = {frame.left, frame.right, frame.top, frame.bottom};
    XChangeProperty(display_, window, Intern("_NET_FRAME_EXTENTS"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
    XFlush(display_);
  }

  // Waits until the window is mapped, noting every place the window goes meanwhile.
  bool AwaitMapping(Window window) {
    return Await([&](const XEvent& event) {
      Note(event, window);
      return event.type == MapNotify && event.xmap.window == window;
    });
  }

  // Waits until the window has gone to `place` (or is there since its last move), noting
  // every place it goes on the way.
  bool AwaitPlace(Window window, std::pair<int, int> place) {
    if (!places_.empty() && places_.back() == place) return true;
    return Await([&](const XEvent& event) {
      Note(event, window);
      return event.type == ConfigureNotify && event.xconfigure.window == window &&
             std::pair{event.xconfigure.x, event.xconfigure.y} == place;
    });
  }

  // Makes the window another size, as a person's resizing would, and waits until the
  // program has put its own size back: by then it has handled everything told before.
  bool AwaitHandled(Window window) {
    XResizeWindow(display_, window, 700, 500);
    XFlush(display_);
    bool resized = false;
    return Await([&](const XEvent& event) {
      Note(event, window);
      if (event.type != ConfigureNotify || event.xconfigure.window != window) return false;
      if (event.xconfigure.width == 700) resized = true;
      return resized && event.xconfigure.width == 640 && event.xconfigure.height == 480;
    });
  }

  std::vector<std::pair<int, int>> TakePlaces() { return std::exchange(places_, {}); }

 private:
  ::Atom Intern(const char* name) { return XInternAtom(display_, name, False); }

  void Note(const XEvent& event, Window window) {
    if (event.type == ConfigureNotify && event.xconfigure.window == window) {
      places_.emplace_back(event.xconfigure.x, event.xconfigure.y);
    }
  }

  // Reads the events that have come, for as long as the probe waits, until one is `done`.
  template <typename Done>
  bool Await(Done done) {
    return probe_.WaitFor([&] {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (done(event)) return true;
      }
      return false;
    });
  }

  const DesktopProbe& probe_;
  // The window manager's check window, and the root's property naming it, as the window
  // manager check's tests announce one.
  OtherClient announcer_;
  Display* display_;
  std::vector<std::pair<int, int>> places_;
};

// Where the window goes for a frame: the frame centred on the bare server's whole screen,
// the client area within it. With no window manager really there, nothing frames the
// window, and the client area goes where the frame's corner is asked to.
std::pair<int, int> CentredFor(const DesktopProbe& probe, Frame frame) {
  const long width = 640 + frame.left + frame.right;
  const long height = 480 + frame.top + frame.bottom;
  return {static_cast<int>((probe.ScreenWidth() - width) / 2),
          static_cast<int>((probe.ScreenHeight() - height) / 2)};
}

TEST(FrameChange, MovesTheWindowForANewFrameButNotForAFrameTakenAway) {
  std::string why;
  const std::unique_ptr<Desktop> bare = Desktop::StartBare(Desktop::DefaultScreen, &why);
  ASSERT_TRUE(bare) << why;
  DesktopProbe probe(bare->DisplayName());
  PretendWindowManager manager(probe, bare->DisplayName());
  ASSERT_TRUE(manager.connected());
  RunningProgram program(probe, bare->DisplayName());

  const Frame told{5, 5, 29, 5};
  const Window window = manager.AwaitFrameRequest();
  ASSERT_NE(window, 0u) << "the program never asked for its frame";
  manager.TellFrame(window, told);
  ASSERT_TRUE(manager.AwaitMapping(window)) << "the window was never mapped";
  // Placed for the told frame before it was mapped.
  ASSERT_TRUE(manager.AwaitPlace(window, CentredFor(probe, told)));
  manager.TakePlaces();

  // The frame goes, and once the program has seen that, another comes; the window stays
  // where it is until it goes straight to its place for the second.
  const Frame larger{10, 10, 40, 10};
  manager.TellFrame(window, Frame{0, 0, 0, 0});
  ASSERT_TRUE(manager.AwaitHandled(window)) << "the program did not put its size back";
  manager.TellFrame(window, larger);
  ASSERT_TRUE(manager.AwaitPlace(window, CentredFor(probe, larger)))
      << "the window was not centred on the larger frame";
  const std::vector<std::pair<int, int>> places = manager.TakePlaces();
  const std::set<std::pair<int, int>> distinct(places.begin(), places.end());
  const std::set<std::pair<int, int>> placesForTheFrames{CentredFor(probe, told),
                                                         CentredFor(probe, larger)};
  EXPECT_EQ(distinct, placesForTheFrames)
      << "the window went elsewhere on the way, as for no frame at "
      << CentredFor(probe, Frame{0, 0, 0, 0}).first << ", "
      << CentredFor(probe, Frame{0, 0, 0, 0}).second;
}

}  // namespace
