// A watch on what a Wayland client and its compositor say to each other: the client
// connects to the watch's socket instead of the compositor's, and the watch passes every
// message and descriptor on, each way, unchanged, reading the few that tell how the
// client's window is drawn: the buffers its surface shows and at what buffer scale, the
// releases of those buffers, and what tells the client of a new scale (an output's scale,
// the surface entering or leaving an output). It can also ping the client on each
// xdg_wm_base it has bound, as a compositor does, and takes the pongs to those pings for
// itself.
//
// It maps the client's shared-memory pools read-only and keeps each buffer's contents as
// they were when the surface was given it: a buffer whose contents differ by the time the
// compositor releases it, or by the time it is given to the surface again unreleased, was
// written while the compositor held it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "scratch_folder.h"

class ProtocolWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // A buffer that the window's surface (a surface made an xdg_surface) was given and
  // committed with, and the buffer scale in force with it.
  struct Shown {
    Clock::time_point at;
    int width = 0;
    int height = 0;
    int bufferScale = 1;
  };

  // An event passed on to the client that can change its scale: "scale N" of an output,
  // "done" of an output, "enter" and "leave" of the window's surface.
  struct ScaleNews {
    Clock::time_point at;
    std::string what;
  };

  // One ping on one xdg_wm_base, and how long its pong took; none while unanswered.
  struct Ping {
    std::uint32_t base = 0;
    std::uint32_t serial = 0;
    Clock::time_point sent;
    std::optional<Clock::duration> answeredAfter;
  };

  // What the watch has seen so far.
  struct Record {
    bool connected = false;
    bool ended = false;
    std::vector<Shown> shown;
    std::vector<ScaleNews> scaleNews;
    std::vector<Ping> pings;
    // The window's buffers the compositor has released.
    int releases = 0;
    // Each write into a buffer that the compositor held, described.
    std::vector<std::string> heldBufferWrites;
    // Something of the protocol the watch could not follow (which would make its record
    // incomplete).
    std::vector<std::string> confusions;
  };

  // Listens on a socket in a scratch folder of its own, and passes the first client that
  // connects there on to the compositor's socket at `compositorSocket`.
  explicit ProtocolWatch(const std::string& compositorSocket);
  ~ProtocolWatch();
  ProtocolWatch(const ProtocolWatch&) = delete;
  ProtocolWatch& operator=(const ProtocolWatch&) = delete;

  // Whether it listens; the reason if not.
  bool Listening(std::string* why) const;
  // The socket's path, for the client's WAYLAND_DISPLAY.
  std::string SocketPath() const { return folder_.PathOf("wayland-watch"); }

  // Waits up to `timeout` until `done` holds of the record; false if it never did.
  bool WaitFor(const std::function<bool(const Record&)>& done, Clock::duration timeout) const;
  // The record as it is now.
  Record Now() const;

  // Pings the client once on each xdg_wm_base it has bound, as soon as the watch is between
  // two of the compositor's messages; returns how many pings went (none before the client
  // bound one).
  int PingAll();

 private:
  struct Direction;
  struct Pool;
  struct Buffer;
  struct Surface;

  void Run();
  bool Pass(bool fromClient);
  void ReadRequest(const std::uint32_t* words, std::size_t count, bool* drop);
  void ReadEvent(const std::uint32_t* words, std::size_t count);
  void CheckUnchanged(std::uint32_t buffer, const char* when);
  std::vector<std::uint8_t> Contents(const Buffer& buffer) const;
  void SendPings();
  void Confused(const std::string& what);

  ScratchFolder folder_;
  std::string why_;
  int listener_ = -1;
  int client_ = -1;
  int server_ = -1;
  int wake_[2] = {-1, -1};
  std::string compositorSocket_;
  std::unique_ptr<Direction> fromClient_;
  std::unique_ptr<Direction> fromServer_;

  // The client's objects that the watch follows, by id, and what they are.
  std::map<std::uint32_t, std::string> interfaces_;
  std::map<std::uint32_t, std::shared_ptr<Pool>> pools_;
  std::map<std::uint32_t, std::unique_ptr<Buffer>> buffers_;
  std::map<std::uint32_t, Surface> surfaces_;
  // The descriptors the client sent, in order, for the requests that carry one.
  std::vector<int> clientDescriptors_;
  std::uint32_t nextSerial_ = 0x51a70000;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Record record_;
  int pingsWanted_ = 0;
  std::thread thread_;
};
