#include "platform/display/x11/top_level_window.h"

#include "platform/display/x11/errors.h"
#include "platform/display/x11/event_translation.h"
#include "platform/display/x11/frame_extents.h"
#include "platform/display/x11/images.h"

namespace platform::display::x11 {
namespace {

// Mapping takes a round trip through the window manager, normally a few milliseconds;
// the bound only keeps a stuck window manager from hanging the program.
constexpr std::chrono::milliseconds ShowTimeout{2000};

constexpr long EventsWanted = KeyPressMask | KeyReleaseMask | ExposureMask | FocusChangeMask |
                              StructureNotifyMask | PropertyChangeMask;

// _NET_ACTIVE_WINDOW's source indication for a request from an application.
constexpr long SourceApplication = 1;

Window CreateWindow(const Connection& connection, int width, int height) {
  XSetWindowAttributes attributes{};
  // What the server clears the window to before the program draws shows the dialog
  // colour rather than black.
  attributes.background_pixel = connection.screenFormat().Encode(ButtonFaceColour);
  attributes.border_pixel = 0;
  attributes.event_mask = EventsWanted;
  // A server that keeps the hidden parts of a window (while it is mapped, or even while
  // it is minimised) shows them again without a repair.
  attributes.backing_store = Always;
  return XCreateWindow(connection.display(), connection.root(), 0, 0, static_cast<unsigned>(width),
                       static_cast<unsigned>(height), 0, connection.depth(), InputOutput,
                       connection.visual(),
                       CWBackPixel | CWBorderPixel | CWEventMask | CWBackingStore, &attributes);
}

bool IsShowing(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

}  // namespace

TopLevelWindow::TopLevelWindow(std::shared_ptr<Connection> connection, const std::string& caption,
                               int clientWidth, int clientHeight)
    : connection_(std::move(connection)),
      window_(CreateWindow(*connection_, clientWidth, clientHeight)),
      gc_(XCreateGC(connection_->display(), window_, 0, nullptr)),
      sizeStates_(SizeStates::Intern(connection_->display())),
      clientWidth_(clientWidth),
      clientHeight_(clientHeight) {
  Display* display = connection_->display();
  XSetGraphicsExposures(display, gc_, False);
  DescribeTopLevel(display, connection_->atoms(), window_, caption, clientWidth, clientHeight);
  connection_->AddWindow(window_, this);
  XFlush(display);
}

TopLevelWindow::~TopLevelWindow() {
  connection_->RemoveWindow(window_);
  Display* display = connection_->display();
  XFreeGC(display, gc_);
  XDestroyWindow(display, window_);
  XFlush(display);
}

FrameExtents TopLevelWindow::Frame() {
  // The window manager is asked once; afterwards its answer, if any, is in the property.
  const bool mayAsk = !frameRequested_;
  frameRequested_ = true;
  return QueryFrameExtents(*connection_, window_, mayAsk);
}

void TopLevelWindow::MoveFrameTo(int left, int top) {
  Display* display = connection_->display();
  // With north-west gravity the window manager puts the frame's outer corner where the
  // window asks to be; without one there is no frame and the client itself goes there.
  SetSizeHints(display, window_, clientWidth_, clientHeight_, FramePosition{left, top});
  XMoveWindow(display, window_, left, top);
  XFlush(display);
}

void TopLevelWindow::Show() {
  Display* display = connection_->display();
  XMapRaised(display, window_);
  // Events that arrive meanwhile stay queued for the next poll.
  const bool viewable =
      connection_->WaitUntil([display, this] { return IsShowing(display, window_); }, ShowTimeout);
  if (viewable) Activate();
  XFlush(display);
}

void TopLevelWindow::Activate() {
  Display* display = connection_->display();
  if (connection_->WindowManagerRunning()) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window_;
    request.xclient.message_type = connection_->atoms().netActiveWindow;
    request.xclient.format = 32;
    request.xclient.data.l[0] = SourceApplication;
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, connection_->root(), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
  }
  // The window may vanish again before the server sees this; that is no failure.
  ErrorTrap trap(display);
  XSetInputFocus(display, window_, RevertToParent, CurrentTime);
}

std::unique_ptr<NativeImage> TopLevelWindow::CreateImage(int width, int height) {
  return x11::CreateImage(connection_, width, height);
}

std::int64_t TopLevelWindow::Present(NativeImage& image, int x, int y,
                                     const raster::PixelArea& area) {
  auto* ours = dynamic_cast<X11Image*>(&image);
  if (!ours) return 0;
  const std::int64_t bytes = ours->PutInto(window_, gc_, x, y, area);
  // No round trip: the copy is on its way, and a shared image says when it has arrived.
  if (bytes > 0) XFlush(connection_->display());
  return bytes;
}

std::optional<NativeEvent> TopLevelWindow::Translate(const XEvent& event) {
  // The window keeps its size and frame: a full-screen or maximised state that the window
  // manager grants someone's request for is handed straight back.
  if (event.type == PropertyNotify && event.xproperty.atom == sizeStates_.netWmState &&
      event.xproperty.state == PropertyNewValue) {
    LeaveSizeStates(connection_->display(), connection_->root(), window_, sizeStates_);
    XFlush(connection_->display());
    return std::nullopt;
  }
  std::optional<NativeEvent> native = TranslateEvent(event, connection_->atoms());
  if (!native) return std::nullopt;
  // The window manager may say the same about the focus more than once.
  if (native->kind == NativeEventKind::FocusGained || native->kind == NativeEventKind::FocusLost) {
    const bool focused = native->kind == NativeEventKind::FocusGained;
    if (focused == focused_) return std::nullopt;
    focused_ = focused;
  }
  return native;
}

}  // namespace platform::display::x11
