#include "window_mapping.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <stdexcept>

namespace {

long ProcessOf(Display* display, Window window) {
  const std::vector<long> process = LongsOf(display, window, "_NET_WM_PID");
  return process.size() == 1 ? process[0] : 0;
}

// How long the watch's thread waits for the server before it asks the server again (and
// looks whether to stop): a few milliseconds, so that the last round trip before a
// mapping is close to it.
constexpr int QuietCheckMs = 2;

}  // namespace

MappingWatch::MappingWatch(const std::string& displayName)
    : display_(XOpenDisplay(displayName.c_str())) {
  if (!display_) throw std::runtime_error("cannot open display " + displayName);
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
  // From here on only the watch's thread uses the connection.
  thread_ = std::thread([this] { Watch(); });
}

MappingWatch::~MappingWatch() {
  stop_ = true;
  thread_.join();
  XCloseDisplay(display_);
}

void MappingWatch::Record(const Sighting& sighting) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    sightings_.push_back(sighting);
  }
  sighted_.notify_all();
}

void MappingWatch::Watch() {
  // The watch begins before the process starts, when none of its windows is mapped.
  auto notYet = std::chrono::steady_clock::now();
  while (!stop_) {
    if (XPending(display_) == 0) {
      // A round trip that brings no report says that the server had mapped no watched
      // window (and created none) when it handled it: a mapping is later than this.
      const auto before = std::chrono::steady_clock::now();
      XSync(display_, False);
      if (XPending(display_) > 0) continue;
      notYet = before;
      pollfd readable{ConnectionNumber(display_), POLLIN, 0};
      poll(&readable, 1, QuietCheckMs);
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
      // A window mapped before the watch's selection took effect sends it no report of
      // that. Mapped inside a frame that is not yet on the screen, it is not yet to be
      // seen either, and the watch is in time: the moment is now. Viewable already, the
      // moment was missed.
      const auto asked = std::chrono::steady_clock::now();
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, created, &attributes) &&
          attributes.map_state != IsUnmapped) {
        Record({ProcessOf(display_, created),
                {created, std::chrono::steady_clock::now(), asked},
                attributes.map_state == IsViewable});
      }
      continue;
    }
    if (event.type != MapNotify || !watched_.count(event.xmap.window)) continue;
    const auto at = std::chrono::steady_clock::now();
    Record({ProcessOf(display_, event.xmap.window), {event.xmap.window, at, notYet}, false});
  }
}

std::optional<MappingWatch::Mapped> MappingWatch::WaitForMapping(long process,
                                                                 std::chrono::milliseconds timeout,
                                                                 std::string* why) {
  std::unique_lock<std::mutex> lock(mutex_);
  std::optional<Sighting> found;
  const bool sighted = sighted_.wait_for(lock, timeout, [&] {
    for (const Sighting& sighting : sightings_) {
      if (sighting.process == process) {
        found = sighting;
        return true;
      }
    }
    return false;
  });
  if (!sighted) {
    *why = "no window of the process was mapped";
    return std::nullopt;
  }
  if (found->seenTooLate) {
    *why = "the window was on the screen before the watch could see it";
    return std::nullopt;
  }
  return found->mapped;
}
