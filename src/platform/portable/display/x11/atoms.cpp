/*
 * Turns the table of X11 names into the server's atoms with a single XInternAtoms call. The table,
 * the array of names sent and the array of atoms filled share one index, the value of AtomName,
 * and two compile-time checks hold the table to it.
 */
#include "platform/portable/display/x11/atoms.h"

#include <iterator>

namespace platform::display::x11 {
namespace {

struct NamedAtom {
  AtomName name;
  const char* text;
};

// Each atom's entry sits at the index of its AtomName.
constexpr NamedAtom Table[] = {
    {AtomName::WmProtocols, "WM_PROTOCOLS"},
    {AtomName::WmDeleteWindow, "WM_DELETE_WINDOW"},
    {AtomName::Utf8String, "UTF8_STRING"},
    {AtomName::NetWmName, "_NET_WM_NAME"},
    {AtomName::NetWmPid, "_NET_WM_PID"},
    {AtomName::NetWmWindowType, "_NET_WM_WINDOW_TYPE"},
    {AtomName::NetWmWindowTypeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
    {AtomName::MotifWmHints, "_MOTIF_WM_HINTS"},
    {AtomName::NetSupported, "_NET_SUPPORTED"},
    {AtomName::NetSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
    {AtomName::NetRequestFrameExtents, "_NET_REQUEST_FRAME_EXTENTS"},
    {AtomName::NetFrameExtents, "_NET_FRAME_EXTENTS"},
    {AtomName::NetWorkarea, "_NET_WORKAREA"},
    {AtomName::NetCurrentDesktop, "_NET_CURRENT_DESKTOP"},
    {AtomName::NetActiveWindow, "_NET_ACTIVE_WINDOW"},
    {AtomName::NetWmUserTime, "_NET_WM_USER_TIME"},
    {AtomName::NetWmIcon, "_NET_WM_ICON"},
    {AtomName::NetWmState, "_NET_WM_STATE"},
    {AtomName::NetWmStateFullscreen, "_NET_WM_STATE_FULLSCREEN"},
    {AtomName::NetWmStateMaximizedVert, "_NET_WM_STATE_MAXIMIZED_VERT"},
    {AtomName::NetWmStateMaximizedHorz, "_NET_WM_STATE_MAXIMIZED_HORZ"},
    {AtomName::NetStartupId, "_NET_STARTUP_ID"},
    {AtomName::NetStartupInfoBegin, "_NET_STARTUP_INFO_BEGIN"},
    {AtomName::NetStartupInfo, "_NET_STARTUP_INFO"},
};

// With the first two rows swapped, index 0 would hold WmDeleteWindow, whose value is 1, and the
// result is false.
constexpr bool EachAtItsOwnIndex() {
  for (std::size_t i = 0; i < std::size(Table); ++i) {
    if (Table[i].name != static_cast<AtomName>(i)) return false;
  }
  return true;
}

// The index check alone would pass a table that lacks its last rows, and Intern would then read
// past its end.
static_assert(std::size(Table) == AtomCount, "one name for each atom");
static_assert(EachAtItsOwnIndex(), "the table lists the atoms in the order of AtomName");

}  // namespace

Atoms Atoms::Intern(Display* display) {
  std::array<char*, AtomCount> texts{};
  // Xlib's parameter takes non-const char pointers, hence the cast; the literals themselves are
  // not copied.
  for (std::size_t i = 0; i < AtomCount; ++i) texts[i] = const_cast<char*>(Table[i].text);
  Atoms atoms;
  // False makes the server create a name it does not know yet, instead of answering None for it.
  XInternAtoms(display, texts.data(), static_cast<int>(AtomCount), False, atoms.atoms_.data());
  return atoms;
}

}  // namespace platform::display::x11
