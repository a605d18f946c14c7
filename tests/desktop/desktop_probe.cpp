/*
 * Watches and drives an X display over a connection of its own, as one more client beside the
 * program and the window manager. Property reads go through LongsOf and TextOf; the frame,
 * work-area and window-list queries build on them and on Xlib's geometry calls. Requests that
 * change something are followed by XSync, which shows only that the server has processed them.
 * What the window manager or another client makes of them comes later, so it is polled for with
 * WaitFor. Failed requests do not end the process, thanks to the error handler the constructor
 * installs, but show up as empty or missing results.
 */
#include "desktop_probe.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include "resource_ids.h"

// Window ids pass between the two types here without conversion, as return values and arguments,
// so they have to be one type.
static_assert(std::is_same_v<WindowId, Window>);

namespace {

// The program's window may go away at any moment; the probe's requests about it then
// fail, which the probe sees in the replies.
int IgnoreError(Display*, XErrorEvent*) {
  // Xlib ignores the value. What counts is returning at all: its default handler prints the error
  // and exits the process.
  return 0;
}

}  // namespace

DesktopProbe::DesktopProbe(const std::string& displayName)
    : display_(XOpenDisplay(displayName.c_str())) {
  if (!display_) throw std::runtime_error("cannot open the private display " + displayName);
  // The handler belongs to the whole process, not to this connection, so it also takes the errors
  // of any other display the process has open.
  XSetErrorHandler(IgnoreError);
}

DesktopProbe::~DesktopProbe() {
  // Closing the connection also makes the server destroy the windows created over it, such as a
  // panel still mapped.
  XCloseDisplay(display_);
}

WindowId DesktopProbe::root() const {
  return DefaultRootWindow(display_);
}

int DesktopProbe::ScreenWidth() const {
  return DisplayWidth(display_, DefaultScreen(display_));
}

int DesktopProbe::ScreenHeight() const {
  return DisplayHeight(display_, DefaultScreen(display_));
}

Atom DesktopProbe::AtomNamed(const char* name) const {
  // False makes the server create an atom that does not exist yet, so a name nobody has used still
  // gives a usable atom.
  return XInternAtom(display_, name, False);
}

// The atom in the form that 32-bit property items and client message data take in Xlib, which is
// long.
long DesktopProbe::AtomValue(const char* name) const {
  return static_cast<long>(AtomNamed(name));
}

// Reads a property of 32-bit items, at most 4096 of them. A missing property, one of another
// format and a window that has gone all give an empty list, so callers check the size before they
// index.
std::vector<long> LongsOf(Display* display, Window window, const char* property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> items;
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 4096, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands over items of format 32 as an array of long, even where a long has 64 bits;
    // reading them as 32-bit integers would split each in two there.
    const auto* values = reinterpret_cast<const long*>(data);
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

std::vector<long> DesktopProbe::Longs(Window window, const char* property) const {
  return LongsOf(display_, window, property);
}

std::vector<std::string> DesktopProbe::AtomNames(Window window, const char* property) const {
  std::vector<std::string> names;
  for (long atom : Longs(window, property)) {
    // An atom the server does not know gives null and is left out, so the result can be shorter
    // than the property.
    char* name = XGetAtomName(display_, static_cast<Atom>(atom));
    if (name) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  return names;
}

// Reads a property of 8-bit items, at most 4096 units of four bytes, which is 16384 bytes. With a
// null `type` any type will do, otherwise the property's own must match. An empty property gives
// an empty string, a missing one gives none.
std::optional<std::string> TextOf(Display* display, Window window, const char* property,
                                  const char* type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> text;
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 4096, False,
                         AnyPropertyType, &actualType, &format, &count, &after, &data) == Success &&
      data && format == 8 && (!type || actualType == XInternAtom(display, type, False))) {
    // The length comes from the count, not from a terminator, so zero bytes inside the text
    // survive; WM_CLASS has them between its parts.
    text.emplace(reinterpret_cast<const char*>(data), count);
  }
  if (data) XFree(data);
  return text;
}

std::optional<std::string> DesktopProbe::Text(Window window, const char* property) const {
  return TextOf(display_, window, property);
}

// Polls about every 10 ms. The condition is tested before the clock, so even a timeout of zero
// gives it one chance, and one that comes true during the last sleep still counts.
bool DesktopProbe::WaitFor(const std::function<bool()>& done,
                           std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Sends off what is still buffered and waits for the server to process it, so the condition
    // sees the effect of requests made just before.
    XSync(display_, False);
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::vector<long> DesktopProbe::ManagedWindows() const {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // A read of length zero asks only whether the property exists: its type stays None if not. That
  // tells a window manager with an empty list, whose answer is taken as it is, from one that keeps
  // no list.
  XGetWindowProperty(display_, root(), AtomNamed("_NET_CLIENT_LIST"), 0, 0, False, AnyPropertyType,
                     &type, &format, &count, &after, &data);
  if (data) XFree(data);
  if (type != None) return Longs(root(), "_NET_CLIENT_LIST");
  // A window manager that keeps no list (weston's for XWayland) still gives every window it
  // manages a WM_STATE: the top-level windows, and those within its frame windows.
  std::vector<long> managed;
  const Atom state = AtomNamed("WM_STATE");
  const auto addIfManaged = [&](Window window) {
    int properties = 0;
    Atom* names = XListProperties(display_, window, &properties);
    if (names && std::find(names, names + properties, state) != names + properties) {
      managed.push_back(static_cast<long>(window));
    }
    if (names) XFree(names);
  };
  Window rootReturn = None;
  Window parent = None;
  Window* tops = nullptr;
  unsigned topCount = 0;
  // The search goes two levels deep: first a top-level window itself, for a client without a
  // frame, then its direct children, for a client inside one.
  if (!XQueryTree(display_, root(), &rootReturn, &parent, &tops, &topCount)) return managed;
  for (unsigned i = 0; i < topCount; ++i) {
    addIfManaged(tops[i]);
    Window* inside = nullptr;
    unsigned insideCount = 0;
    // A top-level window may have gone since the list was taken; the others are still looked at.
    if (!XQueryTree(display_, tops[i], &rootReturn, &parent, &inside, &insideCount)) continue;
    for (unsigned j = 0; j < insideCount; ++j) addIfManaged(inside[j]);
    if (inside) XFree(inside);
  }
  if (tops) XFree(tops);
  return managed;
}

// Goes by the process id the window itself declares in _NET_WM_PID. Windows that declare none are
// passed over, and the first match wins if a process has several windows.
std::optional<Window> DesktopProbe::ClientWindowOf(pid_t process) const {
  for (long client : ManagedWindows()) {
    const std::vector<long> pid = Longs(static_cast<Window>(client), "_NET_WM_PID");
    if (pid.size() == 1 && pid[0] == process) return static_cast<Window>(client);
  }
  return std::nullopt;
}

bool DesktopProbe::IsShowing(Window window) const {
  XWindowAttributes attributes;
  // IsViewable asks more than being mapped: every ancestor has to be mapped too, so a client
  // inside an unmapped frame does not count.
  return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

Window DesktopProbe::FocusedWindow() const {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus;
}

ScreenRect DesktopProbe::ClientRect(Window window) const {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  int x = 0;
  int y = 0;
  Window child = None;
  // The attributes give a position relative to the parent, which may be a frame window.
  // Translating the window's own origin gives its place on the screen whatever the nesting.
  XTranslateCoordinates(display_, window, root(), 0, 0, &x, &y, &child);
  return ScreenRect{x, y, attributes.width, attributes.height};
}

std::optional<Extents> DesktopProbe::FrameExtents(Window window) const {
  const std::vector<long> sides = Longs(window, "_NET_FRAME_EXTENTS");
  // The order in the property is left, right, top, bottom, the same as in Extents.
  if (sides.size() != 4) return std::nullopt;
  return Extents{static_cast<int>(sides[0]), static_cast<int>(sides[1]), static_cast<int>(sides[2]),
                 static_cast<int>(sides[3])};
}

// Measures the frame instead of asking for it: climbs from the window to its ancestor directly
// below the root and compares the two rectangles. None if the window is itself a child of the
// root, as it then has no frame window around it.
std::optional<Extents> DesktopProbe::FrameWindowExtents(Window window) const {
  Window frame = window;
  for (;;) {
    Window rootWindow = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, frame, &rootWindow, &parent, &children, &count)) {
      return std::nullopt;
    }
    if (children) XFree(children);
    if (parent == rootWindow || parent == None) break;
    frame = parent;
  }
  if (frame == window) return std::nullopt;
  XWindowAttributes outer{};
  if (!XGetWindowAttributes(display_, frame, &outer)) return std::nullopt;
  const ScreenRect client = ClientRect(window);
  // An X position is that of the border's outer corner, while width and height leave the border
  // out, so it is added twice. A frame at (100, 50) of 810x640 without border ends at 910 and 690.
  // Around a client at (105, 80) of 800x600, that gives 5 left, 5 right, 30 top and 10 bottom.
  const int right = outer.x + outer.width + 2 * outer.border_width;
  const int bottom = outer.y + outer.height + 2 * outer.border_width;
  return Extents{client.left - outer.x, right - (client.left + client.width), client.top - outer.y,
                 bottom - (client.top + client.height)};
}

// What the window manager states comes first, the measured frame second, and a window with neither
// counts as having no frame, with zeros on all sides.
Extents DesktopProbe::FrameOf(Window window) const {
  if (std::optional<Extents> said = FrameExtents(window)) return *said;
  return FrameWindowExtents(window).value_or(Extents{});
}

ScreenRect DesktopProbe::OuterRect(Window window) const {
  const ScreenRect client = ClientRect(window);
  const Extents frame = FrameOf(window);
  // The reverse of the measurement: a client at (105, 80) of 800x600 with extents 5, 5, 30 and 10
  // gives (100, 50) and 810x640.
  return ScreenRect{client.left - frame.left, client.top - frame.top,
                    client.width + frame.left + frame.right,
                    client.height + frame.top + frame.bottom};
}

std::optional<ScreenRect> DesktopProbe::WorkArea() const {
  const std::vector<long> areas = Longs(root(), "_NET_WORKAREA");
  const std::vector<long> current = Longs(root(), "_NET_CURRENT_DESKTOP");
  // The property holds four numbers for each desktop, so desktop 1 has items 4 to 7 and needs a
  // list of at least 8. If the list is too short for the current desktop, or the current one is
  // not stated, the first area serves.
  std::size_t desktop = current.size() == 1 ? static_cast<std::size_t>(current[0]) : 0;
  if ((desktop + 1) * 4 > areas.size()) desktop = 0;
  if (areas.size() < 4) return std::nullopt;
  const long* area = &areas[desktop * 4];
  return ScreenRect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                    static_cast<int>(area[3])};
}

std::optional<SizeLimits> DesktopProbe::SizeLimitsOf(Window window) const {
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(display_, window, &hints, &supplied)) return std::nullopt;
  // The flags say which fields the window has really set. Limits count only if both the minimum
  // and the maximum are given; one alone is treated like none.
  if ((hints.flags & (PMinSize | PMaxSize)) != (PMinSize | PMaxSize)) return std::nullopt;
  return SizeLimits{hints.min_width, hints.min_height, hints.max_width, hints.max_height};
}

std::optional<WindowSize> DesktopProbe::SizeOf(Window window) const {
  Window root = None;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  if (!XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth)) {
    return std::nullopt;
  }
  return WindowSize{static_cast<int>(width), static_cast<int>(height)};
}

// The whole window without its border, since the area starts at the window's own origin.
std::optional<std::vector<platform::raster::Rgb>> DesktopProbe::Screenshot(Window window) const {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
  return Screenshot(window, ScreenRect{0, 0, attributes.width, attributes.height});
}

// `area` is in the window's coordinates. The X server refuses an image of a window that is not
// viewable or of an area reaching off the screen, which ends here as none. The pixels come row by
// row from the top left, area.width to a row.
std::optional<std::vector<platform::raster::Rgb>> DesktopProbe::Screenshot(Window window,
                                                                           ScreenRect area) const {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
  XImage* image =
      XGetImage(display_, window, area.left, area.top, static_cast<unsigned>(area.width),
                static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  const Visual* visual = attributes.visual;
  std::vector<platform::raster::Rgb> pixels(static_cast<std::size_t>(area.width) *
                                            static_cast<std::size_t>(area.height));
  // Pixels of 32 bits in this machine's order are read straight from the rows, with the
  // channels' places worked out once: a shot of a scaled window has millions of pixels,
  // which XGetPixel reads too slowly for a rest's half second in the sanitizers' build.
  const bool plainWords =
      image->bits_per_pixel == 32 &&
      image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
  const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  int shifts[3];
  // The number of zero bits below a mask is how far its channel has to move down. With masks
  // 0xff0000, 0xff00 and 0xff the shifts are 16, 8 and 0, and the pixel 0x336699 becomes red 0x33,
  // green 0x66 and blue 0x99.
  for (int c = 0; c < 3; ++c) shifts[c] = std::countr_zero(masks[c]);
  platform::raster::Rgb* out = pixels.data();
  for (int y = 0; y < area.height; ++y) {
    // Rows are bytes_per_line apart, which can be more than the width takes because of padding.
    const char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
    for (int x = 0; x < area.width; ++x, ++out) {
      std::uint32_t word = 0;
      // Copied rather than read through a cast pointer, as the image data is plain chars with no
      // promise of alignment.
      if (plainWords) std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
      const unsigned long pixel = plainWords ? word : XGetPixel(image, x, y);
      out->red = static_cast<std::uint8_t>((pixel & masks[0]) >> shifts[0]);
      out->green = static_cast<std::uint8_t>((pixel & masks[1]) >> shifts[1]);
      out->blue = static_cast<std::uint8_t>((pixel & masks[2]) >> shifts[2]);
    }
  }
  XDestroyImage(image);
  return pixels;
}

void DesktopProbe::SetResources(const std::string& resources) const {
  // Replaces the whole property, so resources set before are gone unless `resources` repeats them.
  XChangeProperty(display_, root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  XSync(display_, False);
}

bool DesktopProbe::SelectionOwned(const char* selection) const {
  return XGetSelectionOwner(display_, AtomNamed(selection)) != None;
}

// Only a request: for a managed window the server passes it on to the window manager, which may
// grant another size or answer later. SizeOf tells what came of it.
void DesktopProbe::RequestSize(Window window, int width, int height) const {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

void DesktopProbe::SendToRoot(Window window, const char* messageType,
                              std::array<long, 5> data) const {
  XEvent message{};
  message.xclient.type = ClientMessage;
  // The window the message is about, not the one it goes to; the event itself is sent to the root.
  message.xclient.window = window;
  message.xclient.message_type = AtomNamed(messageType);
  message.xclient.format = 32;
  for (std::size_t i = 0; i < data.size(); ++i) message.xclient.data.l[i] = data[i];
  // The two masks deliver the event to clients that listen on the root for changes to its
  // children, which is how a window manager gets requests of this kind.
  XSendEvent(display_, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XSync(display_, False);
}

std::vector<std::string> DesktopProbe::OtherClientsWindows() const {
  // The server hands each client the ids under one base, the bits outside the mask that it
  // tells every client alike: the window manager's are those of its check window.
  const XID mask = ResourceIdMask(display_);
  // With a mask of 0x1fffff, window 0x2000007 belongs to the client with base 0x2000000.
  const auto clientOf = [&](Window window) { return window & ~mask; };
  const XID ownClient = clientOf(ResourceIdBase(display_));
  const std::vector<long> check = Longs(root(), "_NET_SUPPORTING_WM_CHECK");
  // Without a usable check window the window manager stays unknown, and the second pass below then
  // leaves out only the probe's own windows.
  const XID windowManager = check.size() == 1 ? clientOf(static_cast<Window>(check[0])) : 0;
  const ScreenRect screen{0, 0, ScreenWidth(), ScreenHeight()};

  // Viewable, drawn and at least partly on the screen, and its place there.
  const auto onScreen = [&](Window window, ScreenRect* place, bool* bypasses) {
    XWindowAttributes attributes{};
    // An InputOnly window can be viewable too, but has nothing to draw.
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        attributes.map_state != IsViewable || attributes.c_class != InputOutput) {
      return false;
    }
    *place = ClientRect(window);
    *bypasses = attributes.override_redirect;
    // The bounds are strict, so touching the edge is not enough: a window 100 wide at left -100 is
    // off the screen, at -99 one column of it shows.
    return place->left < screen.width && place->top < screen.height &&
           place->left + place->width > 0 && place->top + place->height > 0;
  };
  std::set<Window> seen;
  std::vector<std::string> found;
  const auto report = [&](Window window, const ScreenRect& place, bool bypasses) {
    // The two passes below can meet the same window, for instance a managed one without a frame;
    // it is reported once.
    if (!seen.insert(window).second) return;
    std::ostringstream text;
    // The switch back to decimal matters, as the stream would otherwise print the sizes and
    // process ids that follow in hexadecimal too.
    text << "window 0x" << std::hex << window << std::dec;
    if (std::optional<std::string> name = Text(window, "_NET_WM_NAME")) {
      text << " \"" << *name << '"';
    } else if (std::optional<std::string> name = Text(window, "WM_NAME")) {
      text << " \"" << *name << '"';
    }
    if (std::optional<std::string> kind = Text(window, "WM_CLASS")) {
      // WM_CLASS holds two strings, each ended by a zero byte, which would otherwise land in the
      // message.
      std::replace(kind->begin(), kind->end(), '\0', ' ');
      text << " of class " << *kind;
    }
    text << ", " << place.width << "x" << place.height << " at (" << place.left << ", " << place.top
         << ")";
    if (bypasses) text << ", bypassing the window manager";
    const std::vector<long> process = Longs(window, "_NET_WM_PID");
    if (process.size() == 1) text << ", of process " << process[0];
    found.push_back(text.str());
  };

  ScreenRect place;
  bool bypasses = false;
  // First the managed windows, which may sit inside frames where the look at the root's children
  // below does not reach them.
  for (long managed : ManagedWindows()) {
    const Window window = static_cast<Window>(managed);
    if (clientOf(window) != ownClient && onScreen(window, &place, &bypasses)) {
      report(window, place, bypasses);
    }
  }
  Window rootReturn = None;
  Window parent = None;
  Window* tops = nullptr;
  unsigned topCount = 0;
  // Then the root's own children, which adds windows that bypass the window manager, such as menus
  // and tooltips. The window manager's are skipped: they include its frames, whose clients the
  // first pass has covered.
  if (XQueryTree(display_, root(), &rootReturn, &parent, &tops, &topCount)) {
    for (unsigned i = 0; i < topCount; ++i) {
      const XID client = clientOf(tops[i]);
      if (client == ownClient || client == windowManager) continue;
      if (onScreen(tops[i], &place, &bypasses)) report(tops[i], place, bypasses);
    }
  }
  if (tops) XFree(tops);
  return found;
}

bool DesktopProbe::WaitUntilNoOtherClientsWindows(std::string* why) const {
  std::vector<std::string> windows;
  if (WaitFor([&] {
        // Kept outside the condition so that after a timeout the message lists the windows of the
        // last look.
        windows = OtherClientsWindows();
        return windows.empty();
      })) {
    return true;
  }
  *why = "windows of other clients stayed on the screen, where the case needs it clear:";
  for (const std::string& window : windows) *why += "\n  " + window;
  return false;
}

bool DesktopProbe::RoundTripThroughWindowManager() const {
  // The window manager handles its requests in order, so once it has let a window that is
  // mapped now onto the screen, it has dealt with everything sent before. Not every window
  // manager answers a frame request, but every one maps windows. The marker is a tooltip
  // in the corner, which takes no focus and covers nothing of the program's. (weston gives
  // the focus to a dock that asks for none, and to nobody once it has gone.)
  const Window marker = XCreateSimpleWindow(display_, root(), 0, 0, 1, 1, 0, 0, 0);
  const long tooltip = static_cast<long>(AtomNamed("_NET_WM_WINDOW_TYPE_TOOLTIP"));
  XChangeProperty(display_, marker, AtomNamed("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&tooltip), 1);
  XWMHints hints{};
  hints.flags = InputHint;
  // Says that the window wants no keyboard input, so that mapping it does not take the focus from
  // the program.
  hints.input = False;
  XSetWMHints(display_, marker, &hints);
  XMapWindow(display_, marker);
  // The map request goes to the window manager first, so the marker becomes viewable only when the
  // window manager maps it in turn.
  const bool answered = WaitFor([&] { return IsShowing(marker); });
  XDestroyWindow(display_, marker);
  XSync(display_, False);
  return answered;
}

// Tests by trial whether a window manager is at work: maps a window and looks for it in
// ManagedWindows. Each round takes a new window and waits up to half a second, so one mapped too
// early to be noticed does not spoil the later rounds. The overall deadline is checked only
// between rounds.
bool DesktopProbe::WaitUntilManaging() const {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (std::chrono::steady_clock::now() < deadline) {
    const Window trial = XCreateSimpleWindow(display_, root(), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(display_, trial);
    const bool managed = WaitFor(
        [&] {
          const std::vector<long> clients = ManagedWindows();
          return std::find(clients.begin(), clients.end(), static_cast<long>(trial)) !=
                 clients.end();
        },
        std::chrono::milliseconds(500));
    // Removed after each round, successful or not, so that no trial window stays on the screen.
    XDestroyWindow(display_, trial);
    XSync(display_, False);
    if (managed) return true;
  }
  return false;
}

bool DesktopProbe::SetMonitors(const std::vector<ScreenRect>& monitors, std::size_t primary) const {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  // Monitors that a client defines came with version 1.5 of the RandR extension.
  if (!XRRQueryExtension(display_, &eventBase, &errorBase) ||
      !XRRQueryVersion(display_, &major, &minor) || major < 1 || (major == 1 && minor < 5)) {
    return false;
  }
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    // Zero outputs: the monitor is a mere region of the screen, tied to no real connector.
    XRRMonitorInfo* monitor = XRRAllocateMonitor(display_, 0);
    // The names go by index, so a later call replaces the monitors of the same indices.
    const std::string name = "window-tests-" + std::to_string(i);
    monitor->name = AtomNamed(name.c_str());
    monitor->primary = i == primary ? True : False;
    monitor->x = monitors[i].left;
    monitor->y = monitors[i].top;
    monitor->width = monitors[i].width;
    monitor->height = monitors[i].height;
    // A screen of about 96 dots an inch.
    monitor->mwidth = monitors[i].width * 254 / 960;
    // An inch is 25.4 mm, hence 254 / 960 mm a dot. Multiplying first keeps the integer division
    // from giving zero: 1080 dots make 274320 / 960, cut to 285 mm.
    monitor->mheight = monitors[i].height * 254 / 960;
    XRRSetMonitor(display_, root(), monitor);
    XRRFreeMonitors(monitor);
  }
  XSync(display_, False);
  // The requests have no replies and their errors are swallowed, so success is judged by whether
  // the server now reports a primary monitor.
  return PrimaryMonitor().has_value();
}

std::optional<ScreenRect> DesktopProbe::PrimaryMonitor() const {
  int count = 0;
  // True asks for the active monitors only.
  XRRMonitorInfo* monitors = XRRGetMonitors(display_, root(), True, &count);
  std::optional<ScreenRect> primary;
  for (int i = 0; i < count; ++i) {
    if (monitors[i].primary) {
      primary = ScreenRect{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
    }
  }
  if (monitors) XRRFreeMonitors(monitors);
  return primary;
}

// Maps a dock along one whole edge of the screen and reserves its thickness there. On a 1280x800
// screen, a bottom panel of 40 is 1280x40 at (0, 760). The caller removes it with DestroyWindow;
// the work area changes only once the window manager has reacted.
Window DesktopProbe::MapPanel(Edge edge, int thickness) const {
  const int width = ScreenWidth();
  const int height = ScreenHeight();
  const bool across = edge == Edge::Top || edge == Edge::Bottom;
  const int x = edge == Edge::Right ? width - thickness : 0;
  const int y = edge == Edge::Bottom ? height - thickness : 0;
  const Window panel =
      XCreateSimpleWindow(display_, root(), x, y, static_cast<unsigned>(across ? width : thickness),
                          static_cast<unsigned>(across ? thickness : height), 0, 0, 0);
  auto setLongs = [&](const char* property, Atom type, const std::vector<long>& items) {
    XChangeProperty(display_, panel, AtomNamed(property), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()),
                    static_cast<int>(items.size()));
  };
  // The properties are set before the window is mapped, so that the window manager finds them when
  // it first handles the panel.
  setLongs("_NET_WM_WINDOW_TYPE", XA_ATOM,
           {static_cast<long>(AtomNamed("_NET_WM_WINDOW_TYPE_DOCK"))});
  // left, right, top, bottom, then where each starts and ends: the panel's edge, all along.
  std::vector<long> strut(12, 0);
  // The edge's numeric value is used as an index, so Edge has to keep the order left, right, top,
  // bottom.
  const int side = static_cast<int>(edge);
  strut[side] = thickness;
  // The ends are at 5, 7, 9 and 11, each after its start, which stays 0. They are inclusive, hence
  // the 1 taken off: the bottom panel on 1280x800 sets item 3 to 40 and item 11 to 1279.
  strut[5 + 2 * side] = (across ? width : height) - 1;
  setLongs("_NET_WM_STRUT_PARTIAL", XA_CARDINAL, strut);
  // The older property has just the four thicknesses, for window managers that do not read the
  // longer one.
  setLongs("_NET_WM_STRUT", XA_CARDINAL, {strut.begin(), strut.begin() + 4});
  XMapWindow(display_, panel);
  XSync(display_, False);
  return panel;
}

void DesktopProbe::DestroyWindow(Window window) const {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}
