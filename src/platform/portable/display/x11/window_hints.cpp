#include "platform/portable/display/x11/window_hints.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

#include "platform/portable/display/x11/properties.h"
#include "platform/portable/display/x11/window_icon.h"
#include "platform/portable/display/x11/window_manager_messages.h"

namespace platform::display::x11 {
namespace {

// The fields and bits of _MOTIF_WM_HINTS.
constexpr long MotifHintsFunctions = 1L << 0;
constexpr long MotifHintsDecorations = 1L << 1;
constexpr long MotifFunctionMove = 1L << 2;
constexpr long MotifFunctionClose = 1L << 5;
constexpr long MotifDecorationBorder = 1L << 1;
constexpr long MotifDecorationTitle = 1L << 3;
constexpr long MotifDecorationMenu = 1L << 4;

// The action of a _NET_WM_STATE request that takes a state away.
constexpr long NetWmStateRemove = 0;

// The states that take a window off its own size and frame.
constexpr AtomName SizeStates[] = {AtomName::NetWmStateFullscreen,
                                   AtomName::NetWmStateMaximizedVert,
                                   AtomName::NetWmStateMaximizedHorz};

void SetText(Display* display, Window window, Atom property, Atom type, const std::string& text) {
  XChangeProperty(display, window, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

// WM_NAME holds Latin-1 text; a caption beyond that range is still named correctly by
// _NET_WM_NAME, which window managers prefer.
void SetCaption(Display* display, const Atoms& atoms, Window window, const std::string& caption) {
  SetText(display, window, XA_WM_NAME, XA_STRING, caption);
  SetText(display, window, atoms[AtomName::NetWmName], atoms[AtomName::Utf8String], caption);
}

void SetClassAndOwner(Display* display, const Atoms& atoms, Window window) {
  XClassHint classHint{};
  char name[] = "quorvantel";
  char className[] = "Quorvantel";
  classHint.res_name = name;
  classHint.res_class = className;
  XSetClassHint(display, window, &classHint);

  // The machine and process, so that the window manager can tell whose window it is.
  char host[HOST_NAME_MAX + 1] = "";
  if (gethostname(host, sizeof host) == 0) {
    host[HOST_NAME_MAX] = '\0';
    SetText(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, host);
  }
  WriteLongs(display, window, atoms[AtomName::NetWmPid], XA_CARDINAL,
             {static_cast<long>(getpid())});
}

void SetBehaviour(Display* display, const Atoms& atoms, Window window) {
  WriteLongs(display, window, atoms[AtomName::NetWmWindowType], XA_ATOM,
             {static_cast<long>(atoms[AtomName::NetWmWindowTypeNormal])});

  // The close box sends WM_DELETE_WINDOW instead of killing the connection.
  Atom protocols[] = {atoms[AtomName::WmDeleteWindow]};
  XSetWMProtocols(display, window, protocols, 1);

  // The window takes the keyboard focus when it is given it.
  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  wmHints.input = True;
  wmHints.initial_state = NormalState;
  XSetWMHints(display, window, &wmHints);

  // A plain border and a caption with the window menu and a close box, and moving and
  // closing only: no minimise or maximise box and no resize border. Without the border
  // some window managers draw no frame at all, not even the caption.
  WriteLongs(display, window, atoms[AtomName::MotifWmHints], atoms[AtomName::MotifWmHints],
             {MotifHintsFunctions | MotifHintsDecorations, MotifFunctionMove | MotifFunctionClose,
              MotifDecorationBorder | MotifDecorationTitle | MotifDecorationMenu, 0, 0});
}

// The states the window's _NET_WM_STATE lists.
std::vector<long> CurrentStates(Connection& connection, Window window) {
  return ReadLongs(connection.display(), window, connection.atoms()[AtomName::NetWmState], XA_ATOM);
}

bool Lists(const std::vector<long>& states, Atom state) {
  return std::find(states.begin(), states.end(), static_cast<long>(state)) != states.end();
}

}  // namespace

void DescribeTopLevel(Display* display, const Atoms& atoms, Window window,
                      const std::string& caption, int clientWidth, int clientHeight) {
  SetCaption(display, atoms, window, caption);
  SetClassAndOwner(display, atoms, window);
  SetBehaviour(display, atoms, window);
  SetSizeHints(display, window, clientWidth, clientHeight, std::nullopt);
  SetWindowIcon(display, atoms, window);
}

void SetSizeHints(Display* display, Window window, int clientWidth, int clientHeight,
                  std::optional<raster::PixelPoint> position, int gravity) {
  XSizeHints hints{};
  hints.flags = PMinSize | PMaxSize | PBaseSize | PWinGravity;
  hints.min_width = hints.max_width = hints.base_width = clientWidth;
  hints.min_height = hints.max_height = hints.base_height = clientHeight;
  hints.win_gravity = gravity;
  if (position) {
    // USPosition: the window manager must not place the window by itself.
    hints.flags |= USPosition | PPosition;
    // Obsolete fields, but some window managers still read the position from them.
    hints.x = position->x;
    hints.y = position->y;
    hints.width = clientWidth;
    hints.height = clientHeight;
  }
  XSetWMNormalHints(display, window, &hints);
}

bool InSizeState(Connection& connection, Window window) {
  const std::vector<long> current = CurrentStates(connection, window);
  return std::any_of(std::begin(SizeStates), std::end(SizeStates),
                     [&](AtomName state) { return Lists(current, connection.atoms()[state]); });
}

void LeaveSizeStates(Connection& connection, Window window) {
  const std::vector<long> current = CurrentStates(connection, window);
  for (AtomName state : SizeStates) {
    const Atom stateAtom = connection.atoms()[state];
    if (!Lists(current, stateAtom)) continue;
    // The action, the state, no second state, and who asks.
    SendWindowManagerRequest(
        connection, window, AtomName::NetWmState,
        {NetWmStateRemove, static_cast<long>(stateAtom), 0, SourceApplication});
  }
}

}  // namespace platform::display::x11
