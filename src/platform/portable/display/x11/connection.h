// The connection to the X display: the screen and visual the backend draws on, the
// atoms, the shared-memory extension, the live windows and the waits on the event queue.
// Windows and images share ownership of it, so it is closed after the last of them.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/portable/display/x11/atoms.h"
#include "platform/raster/pixel_format.h"

namespace platform::display::x11 {

class TopLevelWindow;

class Connection {
 public:
  // Opens the display named by $DISPLAY. On failure returns nullptr and sets *error to one
  // line naming the display and the reason.
  static std::shared_ptr<Connection> Open(std::string* error);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display() const { return display_; }
  int screen() const { return DefaultScreen(display_); }
  Window root() const { return RootWindow(display_, screen()); }
  Visual* visual() const { return DefaultVisual(display_, screen()); }
  int depth() const { return DefaultDepth(display_, screen()); }
  // How the screen's pixels are laid out.
  const raster::PixelFormat& screenFormat() const { return screenFormat_; }
  const Atoms& atoms() const { return atoms_; }
  // How many pixels of the screen each of the program's pixels takes along each axis, as
  // the desktop asked when the connection opened (its Xft.dpi, screen_scale.h): the most a
  // window takes, where the screen has room for it.
  int scale() const { return scale_; }

  // The id of the launch that started the program (DESKTOP_STARTUP_ID), until the launch
  // is complete; empty without one.
  const std::string& startupId() const { return startupId_; }
  // Tells the launcher that the launch is complete, the first time only, and takes the id
  // out of the environment, so that nothing started from the program claims it again.
  void CompleteStartup();

  // Whether a window manager runs: the root's _NET_SUPPORTING_WM_CHECK names a window whose
  // own _NET_SUPPORTING_WM_CHECK names itself. Asked of the server once, on the first call;
  // the answer holds for the connection.
  bool WindowManagerRunning();

  // Waits up to `timeout` for an event that `matches` accepts and takes it off the queue.
  // Every other event stays queued, in order, for the next poll. False if none came.
  bool TakeEvent(const std::function<bool(const XEvent&)>& matches,
                 std::chrono::milliseconds timeout, XEvent* taken);
  // Waits up to `timeout` until `done` returns true, asking it again whenever events have
  // arrived and at least every few milliseconds. Events stay queued.
  bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  // Shared-memory images: whether they are worth trying, and their completion events.
  bool SharedMemoryUsable() const { return sharedMemoryUsable_; }
  void GiveUpSharedMemory() { sharedMemoryUsable_ = false; }
  bool IsShmCompletion(const XEvent& event) const;
  // Counts the presents of a segment whose completion event has not come yet.
  void NoteShmPresent(ShmSeg segment) {
    ++presentsInFlight_[segment];
    ++allPresentsInFlight_;
  }
  void NoteShmCompletion(ShmSeg segment);
  int ShmPresentsInFlight(ShmSeg segment) const;
  // Whether the completion of any present, of any segment, is still to come.
  bool AnyShmPresentInFlight() const { return allPresentsInFlight_ > 0; }
  void ForgetShmSegment(ShmSeg segment);

  // The top-level windows made on this connection, by X window id.
  void AddWindow(Window id, TopLevelWindow* window) { windows_[id] = window; }
  void RemoveWindow(Window id) { windows_.erase(id); }
  TopLevelWindow* FindWindow(Window id) const;
  std::vector<TopLevelWindow*> Windows() const;

 private:
  Connection(Display* display, const raster::PixelFormat& screenFormat);

  // Blocks until the server has sent something, for at most `timeout` and a few
  // milliseconds.
  void WaitForInput(std::chrono::milliseconds timeout);

  Display* display_;
  raster::PixelFormat screenFormat_;
  Atoms atoms_;
  int scale_;
  std::string startupId_;
  std::optional<bool> windowManagerRunning_;
  bool sharedMemoryUsable_ = false;
  int shmCompletionType_ = -1;
  std::unordered_map<ShmSeg, int> presentsInFlight_;
  int allPresentsInFlight_ = 0;  // the sum of presentsInFlight_
  std::unordered_map<Window, TopLevelWindow*> windows_;
};

}  // namespace platform::display::x11
