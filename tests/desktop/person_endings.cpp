/*
 * Carries out the ways of ending the program and waits for the result. Two endings type a key
 * through xdotool, the third sends a message to the root window through the probe. An ending's
 * success says only that the act was done; EndedOrTriedAgain finds out whether the program really
 * exited.
 */
#include "person_endings.h"

#include <chrono>
#include <cstdio>

#include "running_program.h"

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

bool PressKeys(const char* keys) {
  std::string errors;
  return RunToEnd({"xdotool", "key", keys}, &errors) == 0;
}

const std::vector<Ending>& PersonEndings() {
  static const std::vector<Ending> endings{
      {"Escape", [](const DesktopProbe&, WindowId) { return PressKeys("Escape"); }},
      // The close box: the window manager is asked to close the window, and sends it
      // WM_DELETE_WINDOW.
      {"CloseBox",
       [](const DesktopProbe& probe, WindowId window) {
         constexpr long AnyTime = 0;
         constexpr long FromPager = 2;
         probe.SendToRoot(window, "_NET_CLOSE_WINDOW", {AnyTime, FromPager, 0, 0, 0});
         return true;
       }},
      // The window manager's own key for closing a window.
      {"AltF4", [](const DesktopProbe&, WindowId) { return PressKeys("alt+F4"); }},
  };
  return endings;
}

std::optional<int> EndedOrTriedAgain(ChildProcess& program, const std::string& desktop,
                                     const std::string& what, const std::function<bool()>& again) {
  // An exit within 5 s returns here, so `again` never acts on a program that has already ended.
  // Otherwise the second wait lasts up to Patience, about 35 s in all.
  if (std::optional<int> status = program.WaitForExit(std::chrono::seconds(5))) return status;
  std::printf(
      "%s: the program was still running 5 s after the %s; done once more, as a person "
      "does when nothing happens\n",
      desktop.c_str(), what.c_str());
  if (!again()) return std::nullopt;
  return program.WaitForExit(Patience);
}
