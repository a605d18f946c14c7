#include "platform/portable/display/x11/errors.h"

#include <unistd.h>

#include <cstdio>

namespace platform::display::x11 {
namespace {

// Xlib's handlers are process-wide, so the trap that is active lives here.
struct ActiveTrap {
  Display* display = nullptr;
  unsigned long firstSerial = 0;
  bool failed = false;
};
ActiveTrap activeTrap;

// The program goes on after every protocol error, so none of them is worth a line: they
// come from windows that went away (someone destroyed the program's window, say) and
// focus changes that came too late.
int OnProtocolError(Display* display, XErrorEvent* error) {
  if (activeTrap.display == display && error->serial >= activeTrap.firstSerial) {
    activeTrap.failed = true;
  }
  return 0;
}

int OnConnectionLost(Display* display) {
  // Xlib must not be called again on this connection, and nothing may be torn down that
  // would talk to the server, so the line is written directly and the process ends here.
  char line[256];
  const int length =
      std::snprintf(line, sizeof line, "quorvantel: lost the connection to the X display \"%s\"\n",
                    DisplayString(display));
  if (length > 0) {
    const auto size = static_cast<std::size_t>(length) < sizeof line
                          ? static_cast<std::size_t>(length)
                          : sizeof line - 1;
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, size);
  }
  _exit(1);
}

}  // namespace

void InstallErrorHandlers() {
  XSetErrorHandler(OnProtocolError);
  XSetIOErrorHandler(OnConnectionLost);
}

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
  // Errors of earlier requests still on their way belong to nobody's trap.
  XSync(display_, False);
  activeTrap = ActiveTrap{display_, NextRequest(display_), false};
}

ErrorTrap::~ErrorTrap() {
  XSync(display_, False);
  activeTrap = ActiveTrap{};
}

bool ErrorTrap::Failed() {
  XSync(display_, False);
  return activeTrap.failed;
}

}  // namespace platform::display::x11
