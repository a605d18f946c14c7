// The window managers the window tests run under, one per test run, the checks that one of
// them cannot pass through no fault of the program, with the reason, and the tests that run
// under openbox only.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct WindowManager {
  // As QUORVANTEL_TEST_WINDOW_MANAGER names it.
  const char* name;
  // The command that starts it as the only window manager of the display in $DISPLAY.
  std::vector<std::string> command;
  // Whether it talks to a session bus (settings, accessibility) and gives up without one.
  bool needsSessionBus;
  // Whether it publishes _NET_WORKAREA, so that being ready includes having done so.
  bool publishesWorkArea;
  // Whether it is a compositor that shows its own screen in a window on the X server and
  // runs an X server of its own for X clients (XWayland), whose display it names on
  // stderr: the tests and the program then talk to that one.
  bool runsItsOwnXServer = false;
  // Files written into its empty home before it starts, by their paths there: the
  // configuration a desktop gives it where its own first start would show a window of its
  // own on the screen.
  std::vector<std::pair<std::string, std::string>> homeFiles = {};
};

// Every window manager the tests know, openbox first.
const std::vector<WindowManager>& KnownWindowManagers();

// The one named by $QUORVANTEL_TEST_WINDOW_MANAGER, openbox when that is unset. A name the
// table does not know ends the test binary with a message.
const WindowManager& ChosenWindowManager();

// The tests of the program's own robustness (memory checker, long run, signals, lost
// server, input storm, other screens, no display) learn nothing more from other window
// managers and run under openbox only. Under any other, this leaves them out of the run, on
// top of any --gtest_filter given. Called after testing::InitGoogleTest.
void LeaveOutOpenboxOnlyTests();

// Why the chosen window manager cannot pass `check` (named as in the table), if it cannot.
std::optional<std::string> KnownShortcoming(const std::string& check);

// Skips the current test with the reason when the chosen window manager cannot pass it.
#define SKIP_WHERE_THE_WINDOW_MANAGER_CANNOT(check)                                   \
  do {                                                                                \
    if (const std::optional<std::string> reason = KnownShortcoming(check)) {          \
      GTEST_SKIP() << ChosenWindowManager().name << " cannot pass this: " << *reason; \
    }                                                                                 \
  } while (false)
