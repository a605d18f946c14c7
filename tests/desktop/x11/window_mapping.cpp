#include "window_mapping.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <stdexcept>

namespace {

long ProcessOf(Display* display, Window window) {
  const std::vector<long> process = LongsOf(display, window, "_NET_WM_PID");
  return process.size() == 1 ? process[0] : 0;
}

}  // namespace

MappingWatch::MappingWatch(const std::string& displayName)
    : display_(XOpenDisplay(displayName.c_str())) {
  if (!display_) throw std::runtime_error("cannot open display " + displayName);
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
}

MappingWatch::~MappingWatch() {
  XCloseDisplay(display_);
}

std::optional<MappingWatch::Mapped> MappingWatch::WaitForMapping(long process,
                                                                 std::chrono::milliseconds timeout,
                                                                 std::string* why) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto notYet = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline) {
    if (XPending(display_) == 0) {
      // A round trip that brings no report says that the server had mapped no watched
      // window (and created none) when it handled it: the mapping is later than this.
      // Asked every few milliseconds, that moment stays close to the mapping.
      const auto before = std::chrono::steady_clock::now();
      XSync(display_, False);
      if (XPending(display_) > 0) continue;
      notYet = before;
      pollfd readable{ConnectionNumber(display_), POLLIN, 0};
      poll(&readable, 1, 2);
      continue;
    }
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == CreateNotify) {
      // The window's own reports of its mapping reach the watch wherever the window
      // manager puts it later.
      const Window created = event.xcreatewindow.window;
      XSelectInput(display_, created, StructureNotifyMask);
      watched_.insert(created);
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, created, &attributes) &&
          attributes.map_state != IsUnmapped && ProcessOf(display_, created) == process) {
        *why = "the window was mapped before the watch could see it";
        return std::nullopt;
      }
      continue;
    }
    if (event.type != MapNotify || !watched_.count(event.xmap.window)) continue;
    const auto at = std::chrono::steady_clock::now();
    if (ProcessOf(display_, event.xmap.window) == process) {
      return Mapped{event.xmap.window, at, notYet};
    }
  }
  *why = "no window of the process was mapped";
  return std::nullopt;
}
