// The X11 backend's error traps, on the default desktop's server: a trap catches the
// protocol errors of the requests made while it lives and nothing of those before or
// after it, and a trap made while another is active ends the process with a line on
// stderr, because the inner trap's end would leave the outer one catching nothing.
// Each case runs in a child process of its own, since the error handlers it installs are
// the whole process's.
// gtest comes before Xlib, whose None and Bool macros would break its names.
#include <gtest/gtest.h>
// Xlib, and the process's own end.
#include <X11/Xlib.h>
#include <unistd.h>

#include <string>

#include "platform/portable/display/x11/errors.h"
#include "private_desktop.h"

namespace {

using platform::display::x11::ErrorTrap;
using platform::display::x11::InstallErrorHandlers;

// A request that the server refuses with BadWindow: no client has a window of id 1.
void MakeRefusedRequest(Display* display) {
  XMapWindow(display, 1);
}

// The default desktop's server, with the backend's handlers installed; ends the child
// with status 3 when it cannot connect.
Display* ConnectWithHandlers() {
  Display* display = XOpenDisplay(PrivateDesktop::DisplayName().c_str());
  if (!display) _exit(3);
  InstallErrorHandlers();
  return display;
}

TEST(ErrorTrap, CatchesTheErrorsOfItsOwnRequestsOnly) {
  EXPECT_EXIT(
      {
        Display* display = ConnectWithHandlers();
        // An error of a request made before the trap is nobody's.
        MakeRefusedRequest(display);
        bool before = false;
        {
          ErrorTrap trap(display);
          before = trap.Failed();
        }
        bool inside = false;
        {
          ErrorTrap trap(display);
          MakeRefusedRequest(display);
          inside = trap.Failed();
        }
        // A trap after one that caught an error starts clean, and so does one whose
        // requests all succeed.
        bool after = true;
        {
          ErrorTrap trap(display);
          XNoOp(display);
          after = trap.Failed();
        }
        XCloseDisplay(display);
        _exit(!before && inside && !after ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(ErrorTrapDeathTest, OneMadeWhileAnotherIsActiveEndsTheProcess) {
  EXPECT_DEATH(
      {
        Display* display = ConnectWithHandlers();
        ErrorTrap outer(display);
        ErrorTrap inner(display);
        // Without the check both traps go on, and the child ends as if nothing were amiss.
        _exit(0);
      },
      "quorvantel: internal error: an X error trap was set while another was active\n");
}

}  // namespace
