// The atoms the backend uses, named by an enum and fetched from the server in one round
// trip when the connection opens.
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstddef>

namespace platform::display::x11 {

enum class AtomName {
  WmProtocols,
  WmDeleteWindow,
  Utf8String,
  NetWmName,
  NetWmPid,
  NetWmWindowType,
  NetWmWindowTypeNormal,
  MotifWmHints,
  NetSupported,
  NetSupportingWmCheck,
  NetRequestFrameExtents,
  NetFrameExtents,
  NetWorkarea,
  NetCurrentDesktop,
  NetActiveWindow,
  NetWmUserTime,
  NetWmIcon,
  // _NET_WM_STATE and the states of it that take a window off its own size and frame.
  NetWmState,
  NetWmStateFullscreen,
  NetWmStateMaximizedVert,
  NetWmStateMaximizedHorz,
  // The startup notification: the launch's id on the window, and the messages that end it.
  NetStartupId,
  NetStartupInfoBegin,
  NetStartupInfo,
};

// How many atoms AtomName names: one past the last. An atom added after it without moving
// this fails the size check of the table of names.
constexpr std::size_t AtomCount = static_cast<std::size_t>(AtomName::NetStartupInfo) + 1;

// The server's atom for each name; the X11 name each AtomName stands for is in atoms.cpp.
class Atoms {
 public:
  static Atoms Intern(Display* display);

  Atom operator[](AtomName name) const { return atoms_[static_cast<std::size_t>(name)]; }

 private:
  std::array<Atom, AtomCount> atoms_{};
};

}  // namespace platform::display::x11
