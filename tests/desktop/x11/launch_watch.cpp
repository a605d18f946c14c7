#include "launch_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

long ProcessOf(Display* display, Window window) {
  const std::vector<long> process = LongsOf(display, window, "_NET_WM_PID");
  return process.size() == 1 ? process[0] : 0;
}

bool StillUnmapped(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsUnmapped;
}

}  // namespace

LaunchWatch::LaunchWatch(const std::string& displayName)
    : display_(XOpenDisplay(displayName.c_str())) {
  if (!display_) throw std::runtime_error("cannot open display " + displayName);
  // The messages come to those that listen for property changes on the root window.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask | PropertyChangeMask);
  // A window of the watch's own, to learn the server's time from.
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  ownWindow_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, InputOnly,
                             CopyFromParent, CWEventMask, &attributes);
  XSync(display_, False);
}

LaunchWatch::~LaunchWatch() {
  XCloseDisplay(display_);
}

unsigned long LaunchWatch::ServerTime() {
  const Atom property = XInternAtom(display_, "QUORVANTEL_TEST_TIME", False);
  XChangeProperty(display_, ownWindow_, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(display_, ownWindow_, PropertyChangeMask, &event);
  return event.xproperty.time;
}

bool LaunchWatch::Watch(long process, bool untilMessage, std::chrono::milliseconds timeout,
                        std::string* why) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const auto done = [&] { return mapped_ != 0 && (!untilMessage || !messages_.empty()); };
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      *why = mapped_ == 0 ? "no window of the program was mapped"
                          : "no startup message came after the window was mapped";
      // A message whose parts came without the one that ends it (the part holding its
      // terminating NUL) never reaches a launcher.
      for (const auto& [sender, text] : partial_) {
        *why += "; a message was begun and never ended: \"" + text + "\"";
      }
      return false;
    }
    if (XPending(display_) == 0) {
      pollfd readable{ConnectionNumber(display_), POLLIN, 0};
      poll(&readable, 1, 10);
      continue;
    }
    if (!Handle(process, why)) return false;
  }
  return true;
}

void LaunchWatch::ReadAll(long process) {
  XSync(display_, False);
  std::string why;
  while (XPending(display_) > 0) Handle(process, &why);
}

bool LaunchWatch::Handle(long process, std::string* why) {
  XEvent event;
  XNextEvent(display_, &event);
  if (event.type == CreateNotify) {
    // The window's own reports reach the watch wherever the window manager puts it later.
    const Window created = event.xcreatewindow.window;
    XSelectInput(display_, created, StructureNotifyMask | PropertyChangeMask);
    watched_.insert(created);
    // What the window had before the watch listened to it, while it is still unmapped.
    std::optional<std::string> id = TextOf(display_, created, "_NET_STARTUP_ID", "UTF8_STRING");
    if (!StillUnmapped(display_, created)) {
      if (ProcessOf(display_, created) == process) {
        *why = "the window was mapped before the watch could see it";
        missedTheMapping_ = true;
        return false;
      }
    } else if (id && ProcessOf(display_, created) == process) {
      startupId_ = id;
    }
    return true;
  }
  if (event.type == PropertyNotify && watched_.count(event.xproperty.window) && mapped_ == 0 &&
      event.xproperty.atom == XInternAtom(display_, "_NET_STARTUP_ID", False) &&
      ProcessOf(display_, event.xproperty.window) == process) {
    // Reported before the mapping, so set before it.
    startupId_ = TextOf(display_, event.xproperty.window, "_NET_STARTUP_ID", "UTF8_STRING");
    return true;
  }
  if (event.type == MapNotify && watched_.count(event.xmap.window) && mapped_ == 0 &&
      ProcessOf(display_, event.xmap.window) == process) {
    mapped_ = event.xmap.window;
    return true;
  }
  if (event.type == ClientMessage && event.xclient.format == 8) {
    const bool begins =
        event.xclient.message_type == XInternAtom(display_, "_NET_STARTUP_INFO_BEGIN", False);
    const bool continues =
        event.xclient.message_type == XInternAtom(display_, "_NET_STARTUP_INFO", False);
    if (!begins && !continues) return true;
    const Window sender = event.xclient.window;
    auto part = std::find_if(partial_.begin(), partial_.end(),
                             [&](const auto& entry) { return entry.first == sender; });
    if (begins) {
      if (part != partial_.end()) partial_.erase(part);
      partial_.emplace_back(sender, std::string());
      part = partial_.end() - 1;
    } else if (part == partial_.end()) {
      return true;  // the rest of a message whose beginning the watch did not see
    }
    const char* bytes = event.xclient.data.b;
    const std::size_t length = strnlen(bytes, 20);
    part->second.append(bytes, length);
    if (length < 20) {
      messages_.push_back({part->second, mapped_ != 0});
      partial_.erase(part);
    }
  }
  return true;
}
