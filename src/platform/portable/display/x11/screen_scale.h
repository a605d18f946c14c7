// The scale the desktop asks X clients to draw at: the Xft.dpi resource that desktops set
// in the root window's RESOURCE_MANAGER when they scale the screen (192 at 200 %). The
// window shows each of the program's pixels as k x k pixels of the screen, k being that
// resolution over the 96 dots per inch of an unscaled screen, rounded down.
#pragma once

#include <X11/Xlib.h>

#include <string_view>

namespace platform::display::x11 {

// The largest scale taken from the resource: a client area of 640k x 480k pixels still
// fits every X server's window size, and its images stay a few tens of megabytes.
constexpr int LargestScreenScale = 8;

// The scale that a resource database (the text of RESOURCE_MANAGER: lines of
// "name:\tvalue") asks for: floor(Xft.dpi / 96), between 1 and LargestScreenScale. 1 when
// the database has no Xft.dpi, or one whose value is not a positive number.
int ScaleFromResources(std::string_view resources);

// The scale that the RESOURCE_MANAGER of the display's first screen asks for; 1 without one.
int ReadScreenScale(Display* display);

}  // namespace platform::display::x11
