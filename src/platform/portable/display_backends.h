// The real displays the program can draw on, in the order the start-up tries them. A new
// kind of display is one more entry in the table (display_backends.cpp), a folder of its
// own in display/, beside x11/, and a build option that builds that folder.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/portable/display/display_backend.h"

namespace platform::display {

struct DisplayBackendEntry {
  const char* name;
  // Connects to the display now; nullptr, with *error set to one line, when it cannot.
  std::unique_ptr<DisplayBackend> (*open)(std::string* error);
};

// The table the start-up tries.
std::span<const DisplayBackendEntry> DisplayBackends();

// Why a build with no display backend cannot open a window.
constexpr const char* NoBackendReason = "built without a display backend";

// The first of `backends` that opens, tried in order, with *reasons empty. When none does:
// nullptr, and *reasons says why, each backend's reason after its name when there is more
// than one, or that there is none.
std::unique_ptr<DisplayBackend> OpenFirstDisplayBackend(
    std::span<const DisplayBackendEntry> backends, std::string* reasons);

}  // namespace platform::display
