#include "window_mapping.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <stdexcept>

namespace {

long ProcessOf(Display* display, Window window) {
  const std::vector<long> process = LongsOf(display, window, "_NET_WM_PID");
  return process.size() == 1 ? process[0] : 0;
}

// How long the watch's thread waits for the server before it looks whether to stop.
constexpr int StopCheckMs = 10;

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
  while (!stop_) {
    if (XPending(display_) == 0) {
      pollfd readable{ConnectionNumber(display_), POLLIN, 0};
      poll(&readable, 1, StopCheckMs);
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
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, created, &attributes) &&
          attributes.map_state != IsUnmapped) {
        Record({ProcessOf(display_, created),
                {created, std::chrono::steady_clock::now()},
                attributes.map_state == IsViewable});
      }
      continue;
    }
    if (event.type != MapNotify || !watched_.count(event.xmap.window)) continue;
    const auto at = std::chrono::steady_clock::now();
    Record({ProcessOf(display_, event.xmap.window), {event.xmap.window, at}, false});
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
