/*
 * Opens the X11 backend on a named display by pointing DISPLAY at it during the call, then
 * restores the variable, whether or not opening succeeded.
 */
#include "in_process_backend.h"

#include <stdlib.h>

#include <optional>

#include "platform/portable/display/x11/x11_backend.h"

std::unique_ptr<platform::display::DisplayBackend> OpenX11BackendOn(const std::string& displayName,
                                                                    std::string* error) {
  const char* current = getenv("DISPLAY");
  // A copy, because the setenv below may invalidate the pointer getenv returned.
  const std::optional<std::string> previous =
      current ? std::optional<std::string>(current) : std::nullopt;
  setenv("DISPLAY", displayName.c_str(), 1);
  std::unique_ptr<platform::display::DisplayBackend> backend =
      platform::display::OpenX11Backend(error);
  if (previous) {
    setenv("DISPLAY", previous->c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
  return backend;
}
