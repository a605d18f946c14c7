// The ways a person ends the program: Escape, the close box (the window manager asked to
// close the window) and the window manager's Alt+F4; and pressing keys as a person would.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "desktop_probe.h"

struct Ending {
  const char* name;
  // Does what the person does; false if that could not be done.
  std::function<bool(const DesktopProbe& probe, WindowId window)> act;
};

void PrintTo(const Ending& ending, std::ostream* out);

const std::vector<Ending>& PersonEndings();

// Types the keys (in xdotool's names) into the focused window; false if that failed.
bool PressKeys(const char* keys);

// How the program ended, once what a person did (`what`) has had its time; if it had not
// ended within a few seconds, after `again`: the same once more, as a person does when
// nothing happens, said in the output under the desktop's name. A nested desktop (weston's
// XWayland, a nested compositor) can give the window the focus a moment before its keys
// reach it, and a key typed in that moment goes nowhere. An ending that does not work fails
// both times. None if the program is still running, or `again` could not be done.
std::optional<int> EndedOrTriedAgain(ChildProcess& program, const std::string& desktop,
                                     const std::string& what, const std::function<bool()>& again);
