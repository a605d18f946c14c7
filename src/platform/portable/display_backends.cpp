#include "platform/portable/display_backends.h"

#include "platform/portable/display/x11/x11_backend.h"

namespace platform::display {
namespace {

constexpr DisplayBackendEntry Table[] = {
    {"x11", OpenX11Backend},
};

}  // namespace

std::span<const DisplayBackendEntry> DisplayBackends() {
  return Table;
}

std::unique_ptr<DisplayBackend> OpenFirstDisplayBackend(
    std::span<const DisplayBackendEntry> backends, std::string* reasons) {
  reasons->clear();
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
