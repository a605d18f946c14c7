#include "platform/portable/display/x11/work_area.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <optional>

#include "platform/portable/display/x11/properties.h"
#include "platform/raster/pixel_area.h"

namespace platform::display::x11 {
namespace {

using raster::PixelRect;

// The monitor RandR marks as primary, else its first; the whole screen without RandR.
PixelRect PrimaryMonitor(Connection& connection) {
  Display* display = connection.display();
  const PixelRect wholeScreen{0, 0, DisplayWidth(display, connection.screen()),
                              DisplayHeight(display, connection.screen())};
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  // Monitors came with RandR 1.5.
  if (!XRRQueryExtension(display, &eventBase, &errorBase) ||
      !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5)) {
    return wholeScreen;
  }
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, connection.root(), True, &count);
  if (!monitors || count < 1) {
    if (monitors) XRRFreeMonitors(monitors);
    return wholeScreen;
  }
  const XRRMonitorInfo* chosen = &monitors[0];
  for (int i = 0; i < count; ++i) {
    if (monitors[i].primary) {
      chosen = &monitors[i];
      break;
    }
  }
  const PixelRect monitor{chosen->x, chosen->y, chosen->x + chosen->width,
                          chosen->y + chosen->height};
  XRRFreeMonitors(monitors);
  return monitor;
}

// The desktop's work area: the entry of the current desktop, else the first.
std::optional<PixelRect> DesktopWorkArea(Connection& connection) {
  Display* display = connection.display();
  const Atoms& atoms = connection.atoms();
  const std::vector<long> areas =
      ReadLongs(display, connection.root(), atoms[AtomName::NetWorkarea], XA_CARDINAL);
  if (areas.size() < 4) return std::nullopt;
  std::size_t desktop = 0;
  const std::vector<long> current =
      ReadLongs(display, connection.root(), atoms[AtomName::NetCurrentDesktop], XA_CARDINAL);
  if (current.size() == 1 && current[0] >= 0 &&
      (static_cast<std::size_t>(current[0]) + 1) * 4 <= areas.size()) {
    desktop = static_cast<std::size_t>(current[0]);
  }
  // Each entry is x, y, width, height.
  const long* area = &areas[desktop * 4];
  return PixelRect{static_cast<int>(area[0]), static_cast<int>(area[1]),
                   static_cast<int>(area[0] + area[2]), static_cast<int>(area[1] + area[3])};
}

}  // namespace

PixelRect ReadPrimaryWorkArea(Connection& connection) {
  const PixelRect monitor = PrimaryMonitor(connection);
  const std::optional<PixelRect> desktop = DesktopWorkArea(connection);
  if (!desktop) return monitor;
  const PixelRect common = raster::Intersection(monitor, *desktop);
  // A work area that lies off the primary monitor says nothing about it.
  if (raster::IsEmpty(common)) return monitor;
  return common;
}

}  // namespace platform::display::x11
