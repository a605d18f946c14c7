#include "platform/portable/display/x11/window_hints.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>
#include <vector>

#include "platform/portable/display/x11/properties.h"
#include "platform/portable/display/x11/window_icon.h"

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

// _NET_WM_STATE requests: the action, and who asks.
constexpr long NetWmStateRemove = 0;
constexpr long SourceApplication = 1;

void SetText(Display* display, Window window, Atom property, Atom type, const std::string& text) {
  XChangeProperty(display, window, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

// WM_NAME holds Latin-1 text; a caption beyond that range is still named correctly by
// _NET_WM_NAME, which window managers prefer.
void SetCaption(Display* display, const Atoms& atoms, Window window, const std::string& caption) {
  SetText(display, window, XA_WM_NAME, XA_STRING, caption);
  SetText(display, window, atoms.netWmName, atoms.utf8String, caption);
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
  WriteLongs(display, window, atoms.netWmPid, XA_CARDINAL, {static_cast<long>(getpid())});
}

void SetBehaviour(Display* display, const Atoms& atoms, Window window) {
  WriteLongs(display, window, atoms.netWmWindowType, XA_ATOM,
             {static_cast<long>(atoms.netWmWindowTypeNormal)});

  // The close box sends WM_DELETE_WINDOW instead of killing the connection.
  Atom protocols[] = {atoms.wmDeleteWindow};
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
  WriteLongs(display, window, atoms.motifWmHints, atoms.motifWmHints,
             {MotifHintsFunctions | MotifHintsDecorations, MotifFunctionMove | MotifFunctionClose,
              MotifDecorationBorder | MotifDecorationTitle | MotifDecorationMenu, 0, 0});
}

}  // namespace

void DescribeTopLevel(Display* display, const Atoms& atoms, Window window,
                      const std::string& caption, int clientWidth, int clientHeight) {
  SetCaption(display, atoms, window, caption);
  SetClassAndOwner(display, atoms, window);
  SetBehaviour(display, atoms, window);
  SetSizeHints(display, window, clientWidth, clientHeight, std::nullopt);
  SetWindowIcon(display, window);
}

void SetSizeHints(Display* display, Window window, int clientWidth, int clientHeight,
                  std::optional<FramePosition> position) {
  XSizeHints hints{};
  hints.flags = PMinSize | PMaxSize | PBaseSize | PWinGravity;
  hints.min_width = hints.max_width = hints.base_width = clientWidth;
  hints.min_height = hints.max_height = hints.base_height = clientHeight;
  // With north-west gravity the position the window asks for is that of the frame's
  // outer top-left corner.
  hints.win_gravity = NorthWestGravity;
  if (position) {
    // USPosition: the window manager must not place the window by itself.
    hints.flags |= USPosition | PPosition;
    // Obsolete fields, but some window managers still read the position from them.
    hints.x = position->left;
    hints.y = position->top;
    hints.width = clientWidth;
    hints.height = clientHeight;
  }
  XSetWMNormalHints(display, window, &hints);
}

SizeStates SizeStates::Intern(Display* display) {
  // The order of the names is the order of the members.
  std::array names{"_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT",
                   "_NET_WM_STATE_MAXIMIZED_HORZ"};
  std::array<Atom, std::size(names)> atoms{};
  XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()), False,
               atoms.data());
  static_assert(sizeof(SizeStates) == sizeof atoms, "one name for each member");
  return SizeStates{atoms[0], atoms[1], atoms[2], atoms[3]};
}

bool InSizeState(Display* display, Window window, const SizeStates& states) {
  const std::vector<long> current = ReadLongs(display, window, states.netWmState, XA_ATOM);
  return std::any_of(current.begin(), current.end(), [&states](long state) {
    return state == static_cast<long>(states.fullscreen) ||
           state == static_cast<long>(states.maximizedVert) ||
           state == static_cast<long>(states.maximizedHorz);
  });
}

void LeaveSizeStates(Display* display, Window root, Window window, const SizeStates& states) {
  const std::vector<long> current = ReadLongs(display, window, states.netWmState, XA_ATOM);
  for (Atom state : {states.fullscreen, states.maximizedVert, states.maximizedHorz}) {
    if (std::find(current.begin(), current.end(), static_cast<long>(state)) == current.end()) {
      continue;
    }
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = states.netWmState;
    request.xclient.format = 32;
    request.xclient.data.l[0] = NetWmStateRemove;
    request.xclient.data.l[1] = static_cast<long>(state);
    request.xclient.data.l[3] = SourceApplication;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  }
}

}  // namespace platform::display::x11
