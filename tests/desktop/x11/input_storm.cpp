#include "input_storm.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <stdexcept>

static_assert(std::is_same_v<WindowId, Window>);

namespace {

// Requests about a window that is away for a moment (minimised, say) fail; the storm
// goes on regardless.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

// How far inside the client area the pointer stays, so that a click never reaches the
// title bar or the close box even when the window has just been moved a little.
constexpr int PointerMargin = 60;
// How far a move request takes the window from where the program placed it.
constexpr int MoveReach = 20;

constexpr long SourcePager = 2;

}  // namespace

InputStorm::InputStorm(const std::string& displayName, Window window, WindowSize size)
    : display_(XOpenDisplay(displayName.c_str())), window_(window), size_(size) {
  if (!display_) throw std::runtime_error("cannot open the private display " + displayName);
  XSetErrorHandler(IgnoreError);
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
    XCloseDisplay(display_);
    throw std::runtime_error("the private display has no XTEST extension");
  }
  // Every size the window is given shows up as a ConfigureNotify.
  XSelectInput(display_, window_, StructureNotifyMask);

  // Every key of the keyboard, by what it means unshifted, which is how the program reads
  // it. Escape ends the program; Print makes the window manager start a screenshot tool.
  int first = 0;
  int last = 0;
  XDisplayKeycodes(display_, &first, &last);
  int perKeycode = 0;
  KeySym* map =
      XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perKeycode);
  std::set<unsigned> modifiers;
  if (XModifierKeymap* modifierMap = XGetModifierMapping(display_)) {
    for (int i = 0; i < 8 * modifierMap->max_keypermod; ++i) {
      if (modifierMap->modifiermap[i]) modifiers.insert(modifierMap->modifiermap[i]);
    }
    XFreeModifiermap(modifierMap);
  }
  for (int code = first; map && code <= last; ++code) {
    const KeySym key = map[(code - first) * perKeycode];
    if (key == NoSymbol || key == XK_Escape || key == XK_Print) continue;
    keycodes_.push_back(static_cast<unsigned>(code));
    if (key == XK_Shift_L || key == XK_Control_L)
      modifierKeycodes_.push_back(static_cast<unsigned>(code));
  }
  if (map) XFree(map);
  // Keys pressed with Shift or Control held are the ordinary ones: no modifier together
  // with another, which could make up one of the window manager's own combinations.
  plainKeycodes_ = keycodes_;
  std::erase_if(plainKeycodes_, [&](unsigned code) { return modifiers.count(code) != 0; });

  for (const char* name : {"QUORVANTEL_STORM_NOBODY", "_XYZ_UNHEARD_OF", "WM_TAKE_FOCUS",
                           "_NET_WM_PING", "_NET_WM_SYNC_REQUEST", "PRIMARY"}) {
    unknownAtoms_.push_back(XInternAtom(display_, name, False));
  }
  wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
  netWmState_ = XInternAtom(display_, "_NET_WM_STATE", False);
  netMoveResize_ = XInternAtom(display_, "_NET_MOVERESIZE_WINDOW", False);
  netActiveWindow_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
  for (const char* name : {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_STATE_MAXIMIZED_HORZ"}) {
    states_.push_back(XInternAtom(display_, name, False));
  }

  // Where the program put its frame: the client's corner less the frame's top-left.
  Refresh();
  home_ = client_;
  if (const std::vector<long> sides = LongsOf(display_, window_, "_NET_FRAME_EXTENTS");
      sides.size() == 4) {
    home_.left -= static_cast<int>(sides[0]);
    home_.top -= static_cast<int>(sides[2]);
  }
}

InputStorm::~InputStorm() {
  XCloseDisplay(display_);
}

int InputStorm::Between(int low, int high) {
  // A distribution over an empty range is undefined; the one of the standard library
  // recurses without end.
  if (low > high) {
    throw std::logic_error("the storm asked for a number from " + std::to_string(low) + " to " +
                           std::to_string(high));
  }
  return std::uniform_int_distribution<int>(low, high)(random_);
}

void InputStorm::Refresh() {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window_, &attributes)) {
    viewable_ = false;
    trouble_ = "the program's window is gone";
    return;
  }
  viewable_ = attributes.map_state == IsViewable;
  int x = 0;
  int y = 0;
  Window child = None;
  XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  client_ = ScreenRect{x, y, attributes.width, attributes.height};
  // The pointer is kept PointerMargin inside the client area of the size the window was
  // made for; in another one it could land on the frame or outside the window.
  if (WindowSize{client_.width, client_.height} != size_) {
    trouble_ = "the client area is " + std::to_string(client_.width) + "x" +
               std::to_string(client_.height) + " instead of " + std::to_string(size_.width) + "x" +
               std::to_string(size_.height);
  }
}

void InputStorm::SendClientMessage(Window to, long mask, Atom type, int format,
                                   std::array<long, 5> data) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window_;
  message.xclient.message_type = type;
  message.xclient.format = format;
  for (std::size_t i = 0; i < data.size(); ++i) message.xclient.data.l[i] = data[i];
  XSendEvent(display_, to, False, mask, &message);
}

void InputStorm::SendToRoot(Atom type, std::array<long, 5> data) {
  SendClientMessage(DefaultRootWindow(display_), SubstructureRedirectMask | SubstructureNotifyMask,
                    type, 32, data);
}

int InputStorm::Keys() {
  // Now and then a key with Shift or Control held, as in typing.
  if (!modifierKeycodes_.empty() && !plainKeycodes_.empty() && Between(0, 4) == 0) {
    const unsigned modifier = modifierKeycodes_[Between(0, int(modifierKeycodes_.size()) - 1)];
    const unsigned key = plainKeycodes_[Between(0, int(plainKeycodes_.size()) - 1)];
    XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, False, CurrentTime);
    XTestFakeKeyEvent(display_, modifier, False, CurrentTime);
    return 4;
  }
  const unsigned key = keycodes_[Between(0, int(keycodes_.size()) - 1)];
  XTestFakeKeyEvent(display_, key, True, CurrentTime);
  XTestFakeKeyEvent(display_, key, False, CurrentTime);
  return 2;
}

int InputStorm::Motion() {
  constexpr int Steps = 5;
  for (int i = 0; i < Steps; ++i) {
    XTestFakeMotionEvent(
        display_, -1, client_.left + Between(PointerMargin, client_.width - PointerMargin),
        client_.top + Between(PointerMargin, client_.height - PointerMargin), CurrentTime);
  }
  return Steps;
}

int InputStorm::Click() {
  // Only where the window is now, well inside its client area: a click on the frame could
  // hit the close box, and one on the bare desktop opens the window manager's menus.
  Refresh();
  if (!viewable_ || !trouble_.empty()) return 0;
  XTestFakeMotionEvent(
      display_, -1, client_.left + Between(PointerMargin, client_.width - PointerMargin),
      client_.top + Between(PointerMargin, client_.height - PointerMargin), CurrentTime);
  Window root = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned buttons = 0;
  if (!XQueryPointer(display_, window_, &root, &child, &rootX, &rootY, &x, &y, &buttons) ||
      x < PointerMargin || y < PointerMargin || x > client_.width - PointerMargin ||
      y > client_.height - PointerMargin) {
    return 1;
  }
  XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
  XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
  return 3;
}

int InputStorm::Focus() {
  XSetInputFocus(display_, DefaultRootWindow(display_), RevertToPointerRoot, CurrentTime);
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  return 2;
}

int InputStorm::Exposures() {
  constexpr int Flood = 20;
  for (int i = 0; i < Flood; ++i) {
    XEvent expose{};
    expose.xexpose.type = Expose;
    expose.xexpose.window = window_;
    expose.xexpose.x = Between(0, size_.width - 1);
    expose.xexpose.y = Between(0, size_.height - 1);
    expose.xexpose.width = Between(1, size_.width);
    expose.xexpose.height = Between(1, size_.height);
    expose.xexpose.count = Between(0, 3);
    XSendEvent(display_, window_, False, ExposureMask, &expose);
  }
  return Flood;
}

int InputStorm::Configure() {
  const int x = home_.left + Between(-MoveReach, MoveReach);
  const int y = home_.top + Between(-MoveReach, MoveReach);
  const auto width = static_cast<unsigned>(Between(1, 2000));
  const auto height = static_cast<unsigned>(Between(1, 2000));
  switch (Between(0, 2)) {
    case 0:
      XMoveResizeWindow(display_, window_, x, y, width, height);
      break;
    case 1:
      XResizeWindow(display_, window_, width, height);
      break;
    default:
      XMoveWindow(display_, window_, x, y);
      break;
  }
  return 1;
}

int InputStorm::MoveResizeMessage() {
  // Gravity in the low byte, then which of x, y, width and height are given, then who asks.
  const long gravity = Between(0, 10);
  const long given = static_cast<long>(Between(1, 15)) << 8;
  const long source = static_cast<long>(Between(1, 2)) << 12;
  SendToRoot(netMoveResize_,
             {gravity | given | source, home_.left + Between(-MoveReach, MoveReach),
              home_.top + Between(-MoveReach, MoveReach), Between(1, 2000), Between(1, 2000)});
  return 1;
}

int InputStorm::StateRequest() {
  const long action = Between(0, 2);
  const Atom first = states_[Between(0, int(states_.size()) - 1)];
  const Atom second = Between(0, 1) ? states_[Between(0, int(states_.size()) - 1)] : None;
  SendToRoot(netWmState_, {action, static_cast<long>(first), static_cast<long>(second),
                           static_cast<long>(Between(1, 2)), 0});
  return 1;
}

int InputStorm::MinimiseAndRestore() {
  XIconifyWindow(display_, window_, DefaultScreen(display_));
  XMapWindow(display_, window_);
  return 2;
}

int InputStorm::UnknownMessages() {
  constexpr int Messages = 5;
  for (int i = 0; i < Messages; ++i) {
    const Atom unknown = unknownAtoms_[Between(0, int(unknownAtoms_.size()) - 1)];
    std::array<long, 5> data{};
    for (long& item : data) item = Between(-100000, 100000);
    if (Between(0, 1)) {
      // A protocol the window never offered, under the name of the protocols it did.
      data[0] = static_cast<long>(unknown);
      SendClientMessage(window_, 0, wmProtocols_, 32, data);
    } else {
      const int formats[] = {8, 16, 32};
      SendClientMessage(window_, 0, unknown, formats[Between(0, 2)], data);
    }
  }
  return Messages;
}

void InputStorm::NoteSizes(StormReport* report) {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != ConfigureNotify || event.xconfigure.window != window_) continue;
    const WindowSize given{event.xconfigure.width, event.xconfigure.height};
    if (given != size_ && (report->otherSizes.empty() || report->otherSizes.back() != given)) {
      report->otherSizes.push_back(given);
    }
  }
}

StormReport InputStorm::Blow(int events) {
  struct Kind {
    const char* name;
    int weight;
    int (InputStorm::*send)();
  };
  static const Kind kinds[] = {
      {"keys", 40, &InputStorm::Keys},
      {"pointer motion", 15, &InputStorm::Motion},
      {"clicks", 4, &InputStorm::Click},
      {"focus changes", 4, &InputStorm::Focus},
      {"exposures", 3, &InputStorm::Exposures},
      {"configure requests", 8, &InputStorm::Configure},
      {"_NET_MOVERESIZE_WINDOW", 4, &InputStorm::MoveResizeMessage},
      {"_NET_WM_STATE", 4, &InputStorm::StateRequest},
      {"minimise and map", 1, &InputStorm::MinimiseAndRestore},
      {"unknown client messages", 2, &InputStorm::UnknownMessages},
  };
  std::vector<int> weights;
  for (const Kind& kind : kinds) weights.push_back(kind.weight);
  std::discrete_distribution<int> pick(weights.begin(), weights.end());

  StormReport report;
  const auto start = std::chrono::steady_clock::now();
  for (int actions = 0; report.events < events; ++actions) {
    if (actions % 50 == 0) Refresh();
    if (!trouble_.empty()) {
      report.stopped = trouble_ + ", after " + std::to_string(report.events) + " events";
      break;
    }
    const Kind& kind = kinds[pick(random_)];
    const int sent = (this->*kind.send)();
    report.events += sent;
    report.eventsByKind[kind.name] += sent;
    XFlush(display_);
    NoteSizes(&report);
  }
  XSync(display_, False);
  report.took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  NoteSizes(&report);
  return report;
}

void InputStorm::MapAndFocus() {
  XMapWindow(display_, window_);
  SendToRoot(netActiveWindow_, {SourcePager, CurrentTime, 0, 0, 0});
  XSync(display_, False);
}

void InputStorm::CollectSizes(StormReport* report) {
  XSync(display_, False);
  NoteSizes(report);
}
