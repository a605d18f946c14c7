#include "platform/portable/display/x11/errors.h"

#include <string>

#include "platform/portable/display/lost_display.h"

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
  // Xlib must not be called again on this connection, nor anything torn down that would
  // talk to the server: the process ends here.
  EndForLostDisplay(std::string("the X display \"") + DisplayString(display) + '"');
}

}  // namespace

void InstallErrorHandlers() {
  XSetErrorHandler(OnProtocolError);
  XSetIOErrorHandler(OnConnectionLost);
}

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
  // One trap's errors would be the other's, and the inner trap's end would leave the outer
  // one catching nothing: a nested trap is the backend's own mistake, so it ends the
  // program at once (in every build) instead of letting a refused request pass unseen.
  if (activeTrap.display) EndForBackendMistake("an X error trap was set while another was active");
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
