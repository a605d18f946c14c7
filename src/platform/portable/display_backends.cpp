#include "platform/portable/display_backends.h"

#include <initializer_list>

#if QUORVANTEL_HAS_WAYLAND
#include "platform/portable/display/wayland/wayland_backend.h"
#endif
#if QUORVANTEL_HAS_X11
#include "platform/portable/display/x11/x11_backend.h"
#endif

namespace platform::display {
namespace {

// The backends this build has, in the order they are tried, each there when its build
// option is on (QUORVANTEL_X11 gives QUORVANTEL_HAS_X11). A list rather than an array, as
// a build with none has an empty one. A compositor named by WAYLAND_DISPLAY is drawn on
// natively; X11 (XWayland among them) is the fallback.
constexpr std::initializer_list<DisplayBackendEntry> Table = {
#if QUORVANTEL_HAS_WAYLAND
    {"wayland", OpenWaylandBackend},
#endif
#if QUORVANTEL_HAS_X11
    {"x11", OpenX11Backend},
#endif
};

}  // namespace

std::span<const DisplayBackendEntry> DisplayBackends() {
  return {Table.begin(), Table.size()};
}

std::unique_ptr<DisplayBackend> OpenFirstDisplayBackend(
    std::span<const DisplayBackendEntry> backends, std::string* reasons) {
  reasons->clear();
  if (backends.empty()) {
    *reasons = NoBackendReason;
    return nullptr;
  }
  for (const DisplayBackendEntry& entry : backends) {
    std::string error;
    if (std::unique_ptr<DisplayBackend> backend = entry.open(&error)) {
      reasons->clear();
      return backend;
    }
    if (backends.size() == 1) {
      *reasons = error;
    } else {
      if (!reasons->empty()) *reasons += "; ";
      *reasons += std::string(entry.name) + ": " + error;
    }
  }
  return nullptr;
}

}  // namespace platform::display
