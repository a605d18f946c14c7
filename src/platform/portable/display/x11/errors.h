// What happens when the X server reports an error or the connection breaks. Protocol
// errors must never end the program: most are harmless races (a window that went away, a
// focus change that came too late), and the one that matters, a refused shared-memory
// attach, is caught by an ErrorTrap around the request.
#pragma once

#include <X11/Xlib.h>

namespace platform::display::x11 {

// Installs the handlers for the whole process: protocol errors pass without a word unless
// an ErrorTrap catches them; a lost connection prints one line and ends the program with
// status 1.
void InstallErrorHandlers();

// Catches the protocol errors of the requests made while it lives, instead of reporting
// them. Traps do not nest: one made while another lives ends the program with a line on
// stderr.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits until the server has handled every request made so far and says whether any of
  // the trapped ones failed.
  bool Failed();

 private:
  Display* display_;
};

}  // namespace platform::display::x11
