// The platform's X11 display backend opened in the test's own process, for the tests that
// drive the backend directly instead of running the program.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/portable/display/display_backend.h"

// The backend connected to the X display `displayName`; nullptr, with *error set, when it
// cannot connect. The backend finds its display through DISPLAY, which is set for the
// opening only and then put back as it was (unset, if it was).
std::unique_ptr<platform::display::DisplayBackend> OpenX11BackendOn(const std::string& displayName,
                                                                    std::string* error);

// Whether the X11 backend, connected to `displayName`, takes a window manager to be running
// there; none, with *error set, when it cannot connect.
std::optional<bool> X11BackendSeesAWindowManager(const std::string& displayName,
                                                 std::string* error);
