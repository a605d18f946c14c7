#include "platform/portable/display/x11/atoms.h"

#include <array>
#include <iterator>

namespace platform::display::x11 {

Atoms Atoms::Intern(Display* display) {
  // The order of the names is the order of the members.
  std::array names{
      "WM_PROTOCOLS",
      "WM_DELETE_WINDOW",
      "UTF8_STRING",
      "_NET_WM_NAME",
      "_NET_WM_PID",
      "_NET_WM_WINDOW_TYPE",
      "_NET_WM_WINDOW_TYPE_NORMAL",
      "_MOTIF_WM_HINTS",
      "_NET_SUPPORTING_WM_CHECK",
      "_NET_REQUEST_FRAME_EXTENTS",
      "_NET_FRAME_EXTENTS",
      "_NET_WORKAREA",
      "_NET_CURRENT_DESKTOP",
      "_NET_ACTIVE_WINDOW",
      "_NET_WM_USER_TIME",
  };
  std::array<Atom, std::size(names)> atoms{};
  XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()), False,
               atoms.data());
  static_assert(sizeof(Atoms) == sizeof atoms, "one name for each member");
  return Atoms{atoms[0], atoms[1], atoms[2],  atoms[3],  atoms[4],  atoms[5],  atoms[6], atoms[7],
               atoms[8], atoms[9], atoms[10], atoms[11], atoms[12], atoms[13], atoms[14]};
}

}  // namespace platform::display::x11
