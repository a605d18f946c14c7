// Watching the display for the moment a process's top-level window is mapped, from before
// the process starts.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "desktop_probe.h"

class MappingWatch {
 public:
  // Watches from now on for the top-level windows that clients create, on a thread of its
  // own, so that a new window is watched as soon as the server reports it, whatever the
  // test's own thread is doing meanwhile (starting the process, say, on a loaded machine).
  explicit MappingWatch(const std::string& displayName);
  ~MappingWatch();
  MappingWatch(const MappingWatch&) = delete;
  MappingWatch& operator=(const MappingWatch&) = delete;

  struct Mapped {
    WindowId window;
    // When the watch read the server's report that the window was mapped.
    std::chrono::steady_clock::time_point at;
    // A moment when the window was not yet on the screen: just before the watch's last
    // round trip to the server that came back with nothing reported, before the mapping
    // (or before the look that found it mapped inside a frame not yet shown). Whatever the
    // process did after seeing its window on the screen, it did after this.
    std::chrono::steady_clock::time_point notYet;
  };
  // Waits until a window whose _NET_WM_PID is `process` has been mapped. None, with the
  // reason in *why, if that did not happen within `timeout`, or happened before the watch
  // could see it.
  std::optional<Mapped> WaitForMapping(long process, std::chrono::milliseconds timeout,
                                       std::string* why);

 private:
  // What the watch saw of one window: mapped, or already on the screen when the watch
  // first heard of it.
  struct Sighting {
    long process;
    Mapped mapped;
    bool seenTooLate;
  };

  void Watch();
  void Record(const Sighting& sighting);

  struct _XDisplay* display_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable sighted_;
  std::vector<Sighting> sightings_;
  // Read and written by the watch's thread alone: the windows created since the watch
  // began, whose mapping it is watching.
  std::set<WindowId> watched_;
  std::thread thread_;
};
