#include "platform/portable/display/x11/window_icon.h"

#include <X11/Xatom.h>

#include <vector>

namespace platform::display::x11 {

void SetWindowIcon(Display* display, Window window) {
  // Xlib hands 32-bit property items over as longs, whatever the width of long.
  const std::vector<long> items(WindowIconCardinals, WindowIconCardinals + WindowIconCardinalCount);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(items.data()),
                  static_cast<int>(items.size()));
}

}  // namespace platform::display::x11
