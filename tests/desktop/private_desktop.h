// The X servers and window managers the window tests run on: virtual screens of their
// own, never the user's display, each with a real window manager drawing frames. Every
// test shares one default desktop; a test that needs another kind of screen starts a
// desktop of its own for as long as it needs it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_folder.h"

// An Xvfb server with the chosen window manager on it (and a session bus for one that
// needs it), all ended when the object goes: the server, the window manager, the bus and
// whatever they started, before the window manager's home is removed.
class Desktop {
 public:
  // The screen of the default desktop: 1280x1024 in 24-bit true colour.
  static const std::vector<std::string> DefaultScreen;

  // Starts Xvfb with these options (a screen, extensions to leave out, ...) and the chosen
  // window manager on it, and waits until both are ready. None, and the reason in *why, if either
  // did not come up.
  // `beforeWindowManager`, if given, prepares the server (its monitors, say) before the
  // window manager comes and looks at it; false from it is a failure to start.
  static std::unique_ptr<Desktop> Start(
      const std::vector<std::string>& serverOptions, std::string* why,
      const std::function<bool(const std::string& displayName)>& beforeWindowManager = {});
  // Starts Xvfb with these options and no window manager at all.
  static std::unique_ptr<Desktop> StartBare(const std::vector<std::string>& serverOptions,
                                            std::string* why);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // The display name of the server the program and the tests talk to, such as ":5": Xvfb's,
  // or that of the window manager's own X server where it runs one.
  const std::string& DisplayName() const { return displayName_; }

  // Ends the X server at once, as a crash or the end of a remote session does, with the
  // clients still connected (the window manager among them). Returns once it has ended.
  void EndServer();
  // The server's process, to pause it (SIGSTOP) as a server that hangs would.
  pid_t ServerPid() const { return server_->pid(); }
  // Everything the window manager has written to stderr so far, its warnings among it.
  std::string WindowManagerLog() const { return windowManager_->Stderr(); }
  // The empty home the window manager was started with, and everything it starts.
  std::string Home() const { return home_ ? home_->path().string() : std::string(); }
  // Runs a command to its end as a part of the session: with the window manager's
  // environment, its home and session bus among it. Its status; none if it did not end.
  std::optional<int> RunInSession(const std::vector<std::string>& command,
                                  std::string* errors) const;

 private:
  Desktop() = default;
  bool StartServer(const std::vector<std::string>& options, std::string* why);
  bool StartSessionBus(const std::map<std::string, std::optional<std::string>>& environment,
                       std::string* address, std::string* why);
  bool StartWindowManager(std::string* why);
  // Waits for the display of the X server that the window manager runs for X clients.
  bool LearnWindowManagersDisplay(std::string* why);

  std::string displayName_;
  std::optional<ScratchFolder> home_;
  std::map<std::string, std::optional<std::string>> sessionEnvironment_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> sessionBus_;
  std::unique_ptr<ChildProcess> windowManager_;
};

// The processes that run with `home` as their home: those of a desktop's session, which
// all have the home that the window manager was started with.
std::vector<pid_t> ProcessesWithHome(const std::string& home);
// Asks each process to end, waits for them all, and kills those that do not end in time.
void EndAndWaitFor(const std::vector<pid_t>& processes);
// Reads the first line a child writes to the pipe once it is ready (Xvfb's display
// number, a session bus's address); empty if none came.
std::string ReadLine(int descriptor);

// The default desktop, shared by every test of the binary.
class PrivateDesktop : public testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  // The display name of the default desktop's server.
  static const std::string& DisplayName();
  // What the default desktop's window manager has logged so far.
  static std::string WindowManagerLog();

 private:
  std::unique_ptr<Desktop> desktop_;
};
