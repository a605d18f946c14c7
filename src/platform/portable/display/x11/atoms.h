// The atoms the backend uses, fetched from the server in one round trip.
#pragma once

#include <X11/Xlib.h>

namespace platform::display::x11 {

struct Atoms {
  Atom wmProtocols;
  Atom wmDeleteWindow;
  Atom utf8String;
  Atom netWmName;
  Atom netWmPid;
  Atom netWmWindowType;
  Atom netWmWindowTypeNormal;
  Atom motifWmHints;
  Atom netSupportingWmCheck;
  Atom netRequestFrameExtents;
  Atom netFrameExtents;
  Atom netWorkarea;
  Atom netCurrentDesktop;
  Atom netActiveWindow;
  Atom netWmUserTime;

  static Atoms Intern(Display* display);
};

}  // namespace platform::display::x11
