#include "platform/portable/display_backends.h"

#include <initializer_list>

#if QUORVANTEL_HAS_CANVAS
#include "platform/portable/display/canvas/canvas_backend.h"
#endif
#if QUORVANTEL_HAS_X11
#include "platform/portable/display/x11/x11_backend.h"
#endif

namespace platform::display {
namespace {

// The backends this build has, in the order they are tried, each there when its build
// option is on (QUORVANTEL_X11 gives QUORVANTEL_HAS_X11) or, for the canvas, in the browser
// build. A list rather than an array, as a build with none has an empty one.
constexpr std::initializer_list<DisplayBackendEntry> Table = {
// The next ones come in the same way, in the place they are to be tried:
// #if QUORVANTEL_HAS_WAYLAND
//     {"wayland", OpenWaylandBackend},
// #endif
#if QUORVANTEL_HAS_X11
    {"x11", OpenX11Backend},
#endif
#if QUORVANTEL_HAS_CANVAS
    {"canvas", OpenCanvasBackend},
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
