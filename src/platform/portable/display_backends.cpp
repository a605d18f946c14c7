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

std::unique_ptr<DisplayBackend> OpenFirstDisplayBackend(std::string* reasons) {
  reasons->clear();
  const std::span<const DisplayBackendEntry> backends = DisplayBackends();
  for (const DisplayBackendEntry& entry : backends) {
    std::string error;
    if (std::unique_ptr<DisplayBackend> backend = entry.open(&error)) return backend;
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
