/*
 * Opens a connection of its own to the display, reads the property in one request and closes the
 * connection again. The data Xlib allocates is copied into the result before it is freed.
 */
#include "window_icon_property.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

std::optional<std::vector<std::uint32_t>> WindowIconItems(const std::string& displayName,
                                                          WindowId window) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (!display) return std::nullopt;
  std::optional<std::vector<std::uint32_t>> items;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Far more than any icon needs, so that `after` shows a property cut short.
  constexpr long MaxItems = 1L << 22;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, MaxItems,
                         False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data && type == XA_CARDINAL && format == 32 && after == 0) {
    // Xlib hands 32-bit items over as longs.
    const auto* values = reinterpret_cast<const long*>(data);
    // Set before the loop, so that an empty property gives an empty list, not none.
    items.emplace();
    for (unsigned long i = 0; i < count; ++i) {
      // A long may be 64 bits wide; the cast keeps the low 32.
      items->push_back(static_cast<std::uint32_t>(values[i]));
    }
  }
  if (data) XFree(data);
  XCloseDisplay(display);
  return items;
}
