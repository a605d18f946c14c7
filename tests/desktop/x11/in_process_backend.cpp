/*
 * Opens the X11 backend, or just its connection, on a display the caller names, by changing the
 * process-wide DISPLAY around the opening call, so no other thread may use the environment
 * meanwhile.
 */
#include "in_process_backend.h"

#include <stdlib.h>

#include <optional>

#include "platform/portable/display/x11/connection.h"
#include "platform/portable/display/x11/x11_backend.h"

namespace {

// Runs `open` with DISPLAY naming `displayName`, and puts DISPLAY back as it was (unset, if
// it was) afterwards.
template <typename Open>
auto WithDisplay(const std::string& displayName, Open open) {
  const char* current = getenv("DISPLAY");
  // Copied before setenv, because the string getenv points to may not outlive the change.
  const std::optional<std::string> previous =
      current ? std::optional<std::string>(current) : std::nullopt;
  setenv("DISPLAY", displayName.c_str(), 1);
  auto opened = open();
  if (previous) {
    setenv("DISPLAY", previous->c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
  return opened;
}

}  // namespace

std::unique_ptr<platform::display::DisplayBackend> OpenX11BackendOn(const std::string& displayName,
                                                                    std::string* error) {
  return WithDisplay(displayName, [error] { return platform::display::OpenX11Backend(error); });
}

std::optional<bool> X11BackendSeesAWindowManager(const std::string& displayName,
                                                 std::string* error) {
  // DISPLAY is already back as it was when the connection is asked about the window manager; only
  // the opening depends on it.
  const std::shared_ptr<platform::display::x11::Connection> connection =
      WithDisplay(displayName, [error] { return platform::display::x11::Connection::Open(error); });
  if (!connection) return std::nullopt;
  return connection->WindowManagerRunning();
}
