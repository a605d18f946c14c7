// Reading and writing window properties of 32-bit items (CARDINAL, WINDOW, ATOM). Xlib
// hands such items over as longs, whatever the width of long.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace platform::display::x11 {

// The items of the property, or none if the window lacks it or it has another type or
// format.
std::vector<long> ReadLongs(Display* display, Window window, Atom property, Atom type);

void WriteLongs(Display* display, Window window, Atom property, Atom type,
                const std::vector<long>& items);

}  // namespace platform::display::x11
