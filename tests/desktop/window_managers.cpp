#include "window_managers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Shortcoming {
  const char* windowManager;
  const char* check;
  const char* reason;
};

// Checks a window manager fails whatever the program does. Each stays in the table and is
// reported as skipped with its reason, so that it is seen at every run.
const Shortcoming Shortcomings[] = {
    {"mutter", "TwoMonitors",
     "mutter keeps a monitor layout of its own, made from the server's outputs, and marks "
     "Xvfb's one output primary as it starts; that takes the primary mark off the two RandR "
     "monitors the test made, so the whole screen is the primary monitor"},
    {"mutter", "MinimisedDuringRest",
     "mutter minimises no window that, like this one, asks for no minimise box, not even when "
     "another client asks it to"},
};

// The tests that run under openbox only, as a test filter.
const char OpenboxOnlyTests[] =
    "LongRun.*:MemoryChecker.*:Signals/*:Moments/*:Storm.*:Screens/*:UndrawableScreen.*:Display/*";

}  // namespace

const std::vector<WindowManager>& KnownWindowManagers() {
  static const std::vector<WindowManager> managers{
      {"openbox", {"openbox"}, false, true},
      {"xfwm4", {"xfwm4", "--replace"}, true, true},
      {"fluxbox", {"fluxbox"}, false, true},
      // As a plain X11 window manager and compositor, without a session around it.
      {"mutter", {"mutter", "--x11", "--replace"}, true, true},
      {"kwin", {"kwin_x11", "--replace"}, true, false},
      {"marco", {"marco", "--replace"}, true, true},
  };
  return managers;
}

const WindowManager& ChosenWindowManager() {
  const char* chosen = std::getenv("QUORVANTEL_TEST_WINDOW_MANAGER");
  if (!chosen || !*chosen) chosen = "openbox";
  for (const WindowManager& manager : KnownWindowManagers()) {
    if (std::strcmp(manager.name, chosen) == 0) return manager;
  }
  std::fprintf(stderr, "the desktop tests: no window manager called \"%s\" in the table\n", chosen);
  std::exit(2);
}

void LeaveOutOpenboxOnlyTests() {
  const char* manager = ChosenWindowManager().name;
  if (std::strcmp(manager, "openbox") == 0) return;
  // A filter is "POSITIVE-NEGATIVE"; the robustness tests join its negative part.
  std::string filter = GTEST_FLAG_GET(filter);
  filter += filter.find('-') == std::string::npos ? "-" : ":";
  filter += OpenboxOnlyTests;
  GTEST_FLAG_SET(filter, filter);
  std::printf(
      "Under %s the tests of the program's own robustness are left out; they run under "
      "openbox only.\n",
      manager);
}

std::optional<std::string> KnownShortcoming(const std::string& check) {
  const char* manager = ChosenWindowManager().name;
  for (const Shortcoming& shortcoming : Shortcomings) {
    if (std::strcmp(shortcoming.windowManager, manager) == 0 && check == shortcoming.check) {
      return std::string(shortcoming.reason);
    }
  }
  return std::nullopt;
}
