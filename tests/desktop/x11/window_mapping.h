// Watching the display for the moment a process's top-level window is mapped, from before
// the process starts.
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "desktop_probe.h"

class MappingWatch {
 public:
  // Watches from now on for the top-level windows that clients create.
  explicit MappingWatch(const std::string& displayName);
  ~MappingWatch();
  MappingWatch(const MappingWatch&) = delete;
  MappingWatch& operator=(const MappingWatch&) = delete;

  struct Mapped {
    WindowId window;
    // When the watch read the server's report that the window was mapped.
    std::chrono::steady_clock::time_point at;
    // A moment when the window was not yet mapped: just before the watch's last round trip
    // to the server that came back with nothing reported, before the mapping. Whatever
    // the process did after seeing its window mapped, it did after this.
    std::chrono::steady_clock::time_point notYet;
  };
  // Waits until a window whose _NET_WM_PID is `process` has been mapped. None, with the
  // reason in *why, if that did not happen within `timeout`, or happened before the watch
  // could see it.
  std::optional<Mapped> WaitForMapping(long process, std::chrono::milliseconds timeout,
                                       std::string* why);

 private:
  struct _XDisplay* display_;
  // The windows created since the watch began, whose mapping it is watching.
  std::set<WindowId> watched_;
};
