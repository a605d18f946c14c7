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
    // weston's window manager for XWayland keeps to a small part of the desktop conventions
    // (its _NET_SUPPORTED lists six), and XWayland shows every window on weston's screen
    // rather than in the X server's root window.
    {"weston", "TwoMonitors",
     "the monitors are made on the X server that weston shows its screen on, while X clients "
     "run on weston's XWayland, whose only monitor is weston's one output"},
    {"weston", "WorkAreaOfAPanel",
     "weston publishes no _NET_WORKAREA and keeps no room for an X panel's struts"},
    {"weston", "ScreenSize",
     "X clients run on weston's XWayland, whose screen is weston's one output of 1280 x 1024 "
     "whatever the size of the X server that weston shows it on: it has no room for the "
     "window of scale 2 with its frame, which takes scale 1 there"},
    {"weston", "AllowedActions", "weston publishes no _NET_WM_ALLOWED_ACTIONS"},
    {"weston", "CentredPlace",
     "weston puts a new X window where it likes, whatever place the window asks for"},
    {"weston", "Ending.CloseBox", "weston does not take _NET_CLOSE_WINDOW from another client"},
    {"weston", "Ending.CloseBoxClicked",
     "weston tells no _NET_FRAME_EXTENTS and its frame window holds a shadow around the frame, "
     "so where the close box lies cannot be read off the window"},
    {"weston", "WindowPassingOver",
     "XWayland keeps every window's pixels apart and shows them on weston's screen, not in the "
     "X root window: a window laid over the program's neither takes anything from it nor "
     "shows in the root window, where the test looks for it"},
    {"weston", "MinimisedDuringRest",
     "weston does not minimise an X window when another client asks it to (WM_CHANGE_STATE)"},
    {"weston", "SizeRequest.BackInPlace",
     "weston keeps where an X window is in the X server apart from where it shows it, and "
     "sets both again as it hands a full-screen or maximised state back: the client area "
     "comes back to 640 x 480 and whole, but at another place in the X server, and after "
     "full screen in a frame without the 32-pixel shadow margin it had"},
};

// The tests that run under openbox only, as a test filter: those of the program's own
// robustness (memory, long run, signals, lost server, input storm, other screens), and
// those that need no window manager at all (the scratch folder, the window-manager check
// on a bare server, the launch id on a bare server, the frame changes told by the test on a
// bare server, the reading of resources, settings and launch ids). Another window manager
// teaches them nothing more.
const char OpenboxOnlyTests[] =
    "LongRun.*:MemoryChecker.*:Signals/*:Moments/*:Storm.*:Screens/*:UndrawableScreen.*:Display/*:"
    "ScratchFolder.*:Root/*:FrameChange.*:ResourceScale.*:SettingsScale.*:LaunchId.*:"
    "StartupNotificationWithoutWindowManager.*";

}  // namespace

const std::vector<WindowManager>& KnownWindowManagers() {
  static const std::vector<WindowManager> managers{
      {"openbox", {"openbox"}, false, true},
      {"xfwm4", {"xfwm4", "--replace"}, true, true},
      // Its init as Debian's first start writes it, with a style overlay that leaves the
      // root window's background as the server has it. Without it, the first start runs the
      // style's wallpaper script (fbsetbg), which finds no program it can set the wallpaper
      // with on Xvfb, or one that fails there (ImageMagick's display), and says so in a box
      // over the middle of the screen for as long as the session lasts.
      {"fluxbox",
       {"fluxbox"},
       false,
       true,
       false,
       {{".fluxbox/init",
         "session.menuFile: ~/.fluxbox/menu\n"
         "session.keyFile: ~/.fluxbox/keys\n"
         "session.styleFile: /usr/share/fluxbox/styles//Squared_for_Debian\n"
         "session.styleOverlay: ~/.fluxbox/overlay\n"
         "session.configVersion: 13\n"
         "session.screen0.toolbar.widthPercent: 100\n"
         "session.screen0.strftimeFormat: %d %b, %a %02k:%M:%S\n"
         "session.screen0.toolbar.tools: prevworkspace, workspacename, nextworkspace, clock, "
         "prevwindow, nextwindow, iconbar, systemtray\n"},
        // "unset": no wallpaper set at all, so no program is run for one.
        {".fluxbox/overlay", "background: unset\n"}}},
      // As a plain X11 window manager and compositor, without a session around it.
      {"mutter", {"mutter", "--x11", "--replace"}, true, true},
      {"kwin", {"kwin_x11", "--replace"}, true, false},
      {"marco", {"marco", "--replace"}, true, true},
      // A Wayland compositor, on the X server as a window of the screen's size, with X
      // clients on its XWayland. No idle time, so that it never blanks the screen or
      // locks it in the middle of a run.
      {"weston",
       {"weston", "--backend=x11-backend.so", "--xwayland", "--use-pixman", "--width=1280",
        "--height=1024", "--idle-time=0"},
       false,
       false,
       true},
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
