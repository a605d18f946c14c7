/*
 * Stores the compiled-in icon as the window's _NET_WM_ICON property.
 */
#include "platform/portable/display/x11/window_icon.h"

#include <X11/Xatom.h>

#include <vector>

#include "platform/portable/display/x11/properties.h"

namespace platform::display::x11 {

void SetWindowIcon(Display* display, const Atoms& atoms, Window window) {
  // Xlib takes 32-bit property items as longs, so each cardinal is widened first.
  WriteLongs(display, window, atoms[AtomName::NetWmIcon], XA_CARDINAL,
             std::vector<long>(WindowIconCardinals, WindowIconCardinals + WindowIconCardinalCount));
}

}  // namespace platform::display::x11
