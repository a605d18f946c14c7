// The program itself, started on the private desktop, and its top-level window.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "desktop_probe.h"

class RunningProgram {
 public:
  // Starts the program with DISPLAY naming the default private desktop, or another one
  // (which the probe must be looking at).
  explicit RunningProgram(const DesktopProbe& probe);
  // Started through `launcher` if given: another program that runs it (a memory checker,
  // say), whose arguments come first, then the program. `environment` adds to or takes
  // from what the program inherits (see ChildOptions); a launch id the tests themselves
  // inherit (DESKTOP_STARTUP_ID) never reaches it unless given here.
  RunningProgram(const DesktopProbe& probe, const std::string& displayName,
                 std::vector<std::string> launcher = {},
                 const std::map<std::string, std::optional<std::string>>& environment = {});

  // Waits until the window manager lists the program's window and it is on the screen.
  // False (with the reason in *why) if it never got there.
  bool WaitUntilShown(std::string* why);
  // Waits until the program's window has the keyboard focus.
  bool WaitUntilFocused();
  // Waits until the program has done what it does once its window is shown: it has placed
  // the window for the real frame and asked for the focus, and the window manager has
  // handled both.
  bool WaitUntilSettled();

  WindowId window() const { return window_; }
  ChildProcess& process() { return *process_; }

 private:
  const DesktopProbe& probe_;
  std::unique_ptr<ChildProcess> process_;
  WindowId window_ = 0;
};

// Runs a helper program (xdotool, the frame tool) on the private desktop to the end and
// returns its exit status; none if it did not end.
std::optional<int> RunToEnd(const std::vector<std::string>& arguments, std::string* errors);
