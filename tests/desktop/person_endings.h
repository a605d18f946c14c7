// The ways a person ends the program: Escape, the close box (the window manager asked to
// close the window) and the window manager's Alt+F4; and pressing keys as a person would.
#pragma once

#include <functional>
#include <ostream>
#include <vector>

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
