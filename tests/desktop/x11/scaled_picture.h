// Screens that a desktop scales through the Xft.dpi resource. The pictures the program
// shows on them, each of its pixels a k x k block, are read with picture_blocks.h.
#pragma once

#include <string>
#include <vector>

#include "picture_blocks.h"

// A screen with room for the window at every scale the tests use (1920 x 1440 at 3, with
// any window manager's frame around it).
extern const std::vector<std::string> ScreenRoomyForEveryScale;

// A resource database as a desktop sets it, with Xft.dpi among other resources.
std::string ResourcesWithDotsPerInch(const std::string& dotsPerInch);
