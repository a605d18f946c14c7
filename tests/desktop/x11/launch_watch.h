// Watching the desktop as a launcher does while it shows that a program is starting: the
// mapping of the program's window, the launch id on it, and the startup messages that
// clients send to the root window, each in the order the server reports them.
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "desktop_probe.h"

class LaunchWatch {
 public:
  // Watches from now on: for the windows clients create, and for the messages to the root.
  explicit LaunchWatch(const std::string& displayName);
  ~LaunchWatch();
  LaunchWatch(const LaunchWatch&) = delete;
  LaunchWatch& operator=(const LaunchWatch&) = delete;

  // A time stamp of the server's, of now, as a launcher takes it from the user's click.
  unsigned long ServerTime();

  // A startup message, put together from its client messages, and whether the window of the
  // process was mapped when the server sent it.
  struct Message {
    std::string text;
    bool afterMapping = false;
  };

  // Reads what the server reports, as it comes, until a window of the process has been
  // mapped and, if `untilMessage`, a startup message has come after that, for at most
  // `timeout`. False, with the reason in *why, if that did not happen, or the window was
  // mapped before the watch could see it (MissedTheMapping then says so: the window is
  // mapped a moment after it is made, and on a busy machine the watch may come too late).
  bool Watch(long process, bool untilMessage, std::chrono::milliseconds timeout, std::string* why);
  bool MissedTheMapping() const { return missedTheMapping_; }
  // Reads everything the server has reported by now.
  void ReadAll(long process);

  // The _NET_STARTUP_ID the process's window had before it was mapped; none without one.
  const std::optional<std::string>& StartupIdBeforeMapping() const { return startupId_; }
  const std::vector<Message>& Messages() const { return messages_; }

 private:
  // Handles one report; false if the window of the process was mapped unseen.
  bool Handle(long process, std::string* why);

  struct _XDisplay* display_;
  unsigned long ownWindow_;
  std::set<WindowId> watched_;
  WindowId mapped_ = 0;
  bool missedTheMapping_ = false;
  std::optional<std::string> startupId_;
  // The messages still coming in parts, by the window that sends them.
  std::vector<std::pair<WindowId, std::string>> partial_;
  std::vector<Message> messages_;
};
