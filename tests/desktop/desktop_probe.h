// The tests' own connection to the private X display: what the window manager and the
// program's window say about themselves, and the messages a desktop sends.
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/raster/pixel_format.h"

// Generous bounds for everything a test waits for; machines are shared and slow under
// the sanitizers, and these never measure speed.
constexpr std::chrono::seconds Patience{30};

// An X window id. Xlib's headers stay out of the tests themselves: their macros (None,
// Status and the like) collide with the test framework's names.
using WindowId = unsigned long;

struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Whether `part` is not empty and lies wholly within a screen of width x height.
inline bool LiesWithin(const ScreenRect& part, int width, int height) {
  return part.left >= 0 && part.top >= 0 && part.width > 0 && part.height > 0 &&
         part.left + part.width <= width && part.top + part.height <= height;
}

struct Extents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct SizeLimits {
  int minWidth = 0;
  int minHeight = 0;
  int maxWidth = 0;
  int maxHeight = 0;
};

// The 32-bit items of a window's property, read through any connection to the display (a
// test client's own, say); empty where the window has no such property.
std::vector<long> LongsOf(struct _XDisplay* display, WindowId window, const char* property);
// The text of a window's property (8-bit items), read the same way; none where the window
// has no such property, or where `type` names a type and the property is of another.
std::optional<std::string> TextOf(struct _XDisplay* display, WindowId window, const char* property,
                                  const char* type = nullptr);

class DesktopProbe {
 public:
  explicit DesktopProbe(const std::string& displayName);
  ~DesktopProbe();
  DesktopProbe(const DesktopProbe&) = delete;
  DesktopProbe& operator=(const DesktopProbe&) = delete;

  WindowId root() const;
  int ScreenWidth() const;
  int ScreenHeight() const;

  // Properties of 32-bit items, and of text.
  std::vector<long> Longs(WindowId window, const char* property) const;
  std::vector<std::string> AtomNames(WindowId window, const char* property) const;
  std::optional<std::string> Text(WindowId window, const char* property) const;

  // Asks `done` until it says yes, for at most `timeout`. False if it never did.
  bool WaitFor(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = Patience) const;

  // The windows the window manager manages: its _NET_CLIENT_LIST, or where it keeps none,
  // the windows it has given a WM_STATE.
  std::vector<long> ManagedWindows() const;
  // The top-level window the window manager manages for the process, if any.
  std::optional<WindowId> ClientWindowOf(pid_t process) const;
  bool IsShowing(WindowId window) const;
  WindowId FocusedWindow() const;
  // The client area on the screen.
  ScreenRect ClientRect(WindowId window) const;
  // The size of the window itself, as the server has it (XGetGeometry); none once it is gone.
  std::optional<WindowSize> SizeOf(WindowId window) const;
  // _NET_FRAME_EXTENTS; none until the window manager has set them.
  std::optional<Extents> FrameExtents(WindowId window) const;
  // The frame measured off the window manager's frame window (the window's ancestor that
  // is a child of the root); none while it has none.
  std::optional<Extents> FrameWindowExtents(WindowId window) const;
  // The frame as the window manager says it is, else as its frame window measures; all 0
  // without either.
  Extents FrameOf(WindowId window) const;
  // The outer rectangle of the window with that frame around it.
  ScreenRect OuterRect(WindowId window) const;
  // The minimum and maximum size in WM_NORMAL_HINTS; none unless it has both.
  std::optional<SizeLimits> SizeLimitsOf(WindowId window) const;
  // The entry of the current desktop in _NET_WORKAREA; none without one.
  std::optional<ScreenRect> WorkArea() const;
  // The colours of the client area, row by row; none if the window cannot be read.
  std::optional<std::vector<platform::raster::Rgb>> Screenshot(WindowId window) const;
  // The same for one part of the client area, in the window's own coordinates.
  std::optional<std::vector<platform::raster::Rgb>> Screenshot(WindowId window,
                                                               ScreenRect area) const;

  // Asks for another size of the window the way a client does, with ConfigureWindow.
  void RequestSize(WindowId window, int width, int height) const;
  // The atom of that name, for the data of client messages.
  long AtomValue(const char* name) const;
  // A client message to the root window, as pagers and taskbars send them.
  void SendToRoot(WindowId window, const char* messageType, std::array<long, 5> data) const;
  // The windows of other clients that are on the screen now, each described by its id, name,
  // class, place and process: every window the window manager manages that is viewable, and
  // every viewable top-level window that bypasses it (a notification, a box of a script of
  // the window manager's), except the window manager's own frames and the windows made
  // through this probe (a test's panel). A window case begins only on a screen without
  // them: one over the program's window would show as pixels that differ.
  std::vector<std::string> OtherClientsWindows() const;
  // Waits until no such window is on the screen. False, with each of them in *why, if
  // some were still there at the deadline.
  bool WaitUntilNoOtherClientsWindows(std::string* why) const;
  // Returns once the window manager has handled everything sent to it before.
  bool RoundTripThroughWindowManager() const;
  // Returns once the window manager manages new windows: one mapped now is listed in
  // ManagedWindows. A window manager that is still starting lets windows through
  // unmanaged, so the trial is repeated with a new window.
  bool WaitUntilManaging() const;

  // Replaces the resource database that the desktop gives X clients, the root window's
  // RESOURCE_MANAGER ("Xft.dpi:\t192\n", say), as a desktop's settings do; a program
  // started afterwards reads it. It lasts while some client is connected (the window
  // manager): the server forgets it when it resets.
  void SetResources(const std::string& resources) const;
  // Whether some client owns the selection of that name (an XSETTINGS owner's
  // _XSETTINGS_S0, say).
  bool SelectionOwned(const char* selection) const;

  // Makes the screen show as these RandR monitors, the one at `primary` marked primary;
  // false if the server cannot.
  bool SetMonitors(const std::vector<ScreenRect>& monitors, std::size_t primary) const;
  // The monitor RandR marks as primary; none without one.
  std::optional<ScreenRect> PrimaryMonitor() const;

  // A panel along an edge of the screen that reserves its thickness there, as a taskbar
  // does. The edges are in the order of the items of _NET_WM_STRUT.
  enum class Edge { Left, Right, Top, Bottom };
  WindowId MapPanel(Edge edge, int thickness) const;
  void DestroyWindow(WindowId window) const;

 private:
  unsigned long AtomNamed(const char* name) const;

  struct _XDisplay* display_;
};
