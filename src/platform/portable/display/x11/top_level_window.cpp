#include "platform/portable/display/x11/top_level_window.h"

#include <X11/Xatom.h>

#include "platform/portable/display/x11/errors.h"
#include "platform/portable/display/x11/event_translation.h"
#include "platform/portable/display/x11/frame_extents.h"
#include "platform/portable/display/x11/properties.h"
#include "platform/portable/display/x11/startup_notification.h"
#include "platform/portable/display/x11/window_hints.h"
#include "platform/portable/display/x11/window_image.h"
#include "platform/portable/display/x11/window_manager_messages.h"
#include "platform/portable/display/x11/work_area.h"
#include "platform/raster/scale.h"

namespace platform::display::x11 {
namespace {

// Mapping takes a round trip through the window manager, normally a few milliseconds;
// the bound only keeps a stuck window manager from hanging the program.
constexpr std::chrono::milliseconds ShowTimeout{2000};
// A window manager that answers a frame request does so at once, in a millisecond or two,
// and within tens of milliseconds when every core is busy, but on a machine so loaded that
// it stalls for half a second now and then its answer has been seen to come later. Waiting
// for it then still shows the window where it stays instead of moving it a moment after it
// appears; the bound only keeps one that has stopped answering from holding the window back
// for long.
constexpr std::chrono::milliseconds FrameAnswerTimeout{2000};
// The server answers a property change at once; the bound only keeps a stuck server from
// hanging the start.
constexpr std::chrono::milliseconds ServerTimeTimeout{1000};

constexpr long EventsWanted = KeyPressMask | KeyReleaseMask | ExposureMask | FocusChangeMask |
                              StructureNotifyMask | PropertyChangeMask;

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

// The pixels of a width x height picture shown at a whole `scale` of which the device
// pixels in `device` show the values: the whole blocks that `device` cuts into.
raster::PixelRect ShownPixelsIn(const raster::PixelRect& device, int scale, int width, int height) {
  const raster::Scale whole = raster::Scale::Whole(scale);
  return {raster::LogicalPixelOf(device.left, whole, width),
          raster::LogicalPixelOf(device.top, whole, height),
          raster::LogicalPixelOf(device.right - 1, whole, width) + 1,
          raster::LogicalPixelOf(device.bottom - 1, whole, height) + 1};
}

// The window's scale: the screen's, or the largest below it at which the whole window
// still fits the work area it is centred on, as its frame is known now (at the start,
// before any window manager has framed it, not at all); at least 1.
int FittingScale(Connection& connection, int clientWidth, int clientHeight,
                 const FrameExtents& frame) {
  if (connection.scale() == 1) return 1;
  const raster::PixelRect area = ReadPrimaryWorkArea(connection);
  return raster::LargestFittingScale(connection.scale(),
                                     raster::ScaleRoom{.pictureWidth = clientWidth,
                                                       .pictureHeight = clientHeight,
                                                       .aroundWidth = frame.left + frame.right,
                                                       .aroundHeight = frame.top + frame.bottom,
                                                       .availableWidth = area.right - area.left,
                                                       .availableHeight = area.bottom - area.top});
}

bool IsShowing(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

}  // namespace

TopLevelWindow::TopLevelWindow(std::shared_ptr<Connection> connection, const std::string& caption,
                               int clientWidth, int clientHeight)
    : connection_(std::move(connection)),
      scale_(FittingScale(*connection_, clientWidth, clientHeight, FrameExtents{})),
      window_(CreateWindow(*connection_, clientWidth * scale_, clientHeight * scale_)),
      gc_(XCreateGC(connection_->display(), window_, 0, nullptr)),
      logicalWidth_(clientWidth),
      logicalHeight_(clientHeight),
      clientWidth_(clientWidth * scale_),
      clientHeight_(clientHeight * scale_) {
  Display* display = connection_->display();
  XSetGraphicsExposures(display, gc_, False);
  DescribeTopLevel(display, connection_->atoms(), window_, caption, clientWidth_, clientHeight_);
  // The launch that started the program, so that the launcher knows the window for its own.
  if (const std::string& id = connection_->startupId(); !id.empty()) {
    XChangeProperty(display, window_, connection_->atoms()[AtomName::NetStartupId],
                    connection_->atoms()[AtomName::Utf8String], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(id.data()), static_cast<int>(id.size()));
  }
  connection_->AddWindow(window_, this);
  XFlush(display);
}

TopLevelWindow::~TopLevelWindow() {
  connection_->RemoveWindow(window_);
  Display* display = connection_->display();
  XFreeGC(display, gc_);
  if (!destroyed_) XDestroyWindow(display, window_);
  XFlush(display);
}

FrameExtents TopLevelWindow::Frame() {
  if (std::optional<FrameExtents> known = ReadFrameExtents(*connection_, window_)) return *known;
  // The window manager is asked once, and waited for only just before the window is
  // mapped (see PlaceBeforeMapping), so that whatever the program does meanwhile takes the
  // time of the answer.
  if (!frameRequested_ && connection_->WindowManagerRunning()) {
    RequestFrameExtents(*connection_, window_);
    XFlush(connection_->display());
  }
  frameRequested_ = true;
  return FrameExtents{};
}

void TopLevelWindow::MoveFrameTo(int left, int top) {
  Display* display = connection_->display();
  // With north-west gravity the window manager puts the frame's outer corner where the
  // window asks to be; without one there is no frame and the client itself goes there.
  SetSizeHints(display, window_, clientWidth_, clientHeight_, raster::PixelPoint{left, top});
  XMoveWindow(display, window_, left, top);
  XFlush(display);
}

void TopLevelWindow::PlaceFrame(const FramePlacement& place) {
  placedByGravity_ = false;
  // The placement places a client area of the asked-for size; on a scaled screen the
  // window's client area reaches that much further right and down, and the placement is
  // told so as if the frame did, which places the whole window as it does a frame.
  // (The client area's size is read at each placing: the scale can change.)
  placement_ = [this, place](const FrameExtents& frame) {
    const int wider = clientWidth_ - logicalWidth_;
    const int taller = clientHeight_ - logicalHeight_;
    return place(FrameExtents{frame.left, frame.top, frame.right + wider, frame.bottom + taller});
  };
  placedFor_ = Frame();
  const raster::PixelPoint position = placement_(placedFor_);
  MoveFrameTo(position.x, position.y);
}

void TopLevelWindow::PlaceForFrame(const FrameExtents& frame) {
  if (!placement_ || frame == placedFor_) return;
  placedFor_ = frame;
  // A window manager that centred the frame itself has put it where it belongs, and the
  // window does not move from its first frame on; the frame still counts for its scale.
  if (placedByGravity_) return;
  const raster::PixelPoint position = placement_(frame);
  MoveFrameTo(position.x, position.y);
}

void TopLevelWindow::LearnFrame(const FrameExtents& frame) {
  const bool framed = placedFor_ != FrameExtents{};
  frameLearnt_ = true;
  // A window manager takes the frame away from a full-screen window, and may change it for a
  // maximised one, for as long as the state lasts; the window is being handed back already
  // and comes back in the frame it was placed for. Placed for the state's frame, it would
  // move while in the state, and a window manager that keeps that place as the one to come
  // back to shows it off by the frame until the frame comes back. The frame can go a moment
  // before the state is set, so no frame at all after a real one counts as the state's.
  if ((framed && frame == FrameExtents{}) || InSizeState(*connection_, window_)) return;
  PlaceForFrame(frame);
  // The window with its frame may not fit the work area at its scale.
  WorkAreaChanged();
}

void TopLevelWindow::PlaceBeforeMapping() {
  if (!placement_ || !connection_->WindowManagerRunning()) return;
  std::optional<FrameExtents> told = ReadFrameExtents(*connection_, window_);
  // A window manager that answers frame requests sets the frame before it handles the map,
  // so the window waits for that answer and is placed for its frame before it appears.
  if (!told && frameRequested_ && WindowManagerAnswersFrameRequests(*connection_)) {
    connection_->WaitUntil(
        [this, &told] {
          told = ReadFrameExtents(*connection_, window_);
          return told.has_value();
        },
        FrameAnswerTimeout);
    // One that does not answer in time has its frame learnt after the map, as below.
    if (!told) return;
  }
  if (told) {
    frameLearnt_ = true;
    PlaceForFrame(*told);
    // With its frame the window may not fit the work area at its scale; it takes the one
    // that fits before it appears.
    WorkAreaChanged();
    return;
  }
  // A window manager that never tells the frame before the map is asked to centre the frame
  // itself: with centre gravity, the frame's centre goes where the client area's centre
  // would be, which is the centre of the work area whatever the frame's size. Measuring
  // the frame after the map and moving then would show the window in one place first and
  // another a moment later.
  const raster::PixelPoint clientCorner = placement_(FrameExtents{});
  SetSizeHints(connection_->display(), window_, clientWidth_, clientHeight_, clientCorner,
               CenterGravity);
  XMoveWindow(connection_->display(), window_, clientCorner.x, clientCorner.y);
  placedByGravity_ = true;
}

void TopLevelWindow::Show() {
  Display* display = connection_->display();
  PlaceBeforeMapping();
  // The time the window appears at, as the window manager's focus rules want it: that of
  // the user's action that launched the program, where the launcher tells it.
  const std::optional<Time> launchedAt = StartupTime(connection_->startupId());
  const Time shownAt = launchedAt ? *launchedAt : LearnServerTime();
  if (shownAt != CurrentTime) {
    WriteLongs(display, window_, connection_->atoms()[AtomName::NetWmUserTime], XA_CARDINAL,
               {static_cast<long>(shownAt)});
  }
  XMapRaised(display, window_);
  shown_ = true;
  // What is drawn into a window before it is on the screen is lost, so the window waits
  // for that, and for nothing else: its place is settled already (PlaceBeforeMapping). The
  // first present follows at once. Only a window manager that was slow to answer the
  // frame request has the window placed again when its frame becomes known (see
  // Translate). Events that arrive meanwhile stay queued for the next poll.
  const bool viewable =
      connection_->WaitUntil([display, this] { return IsShowing(display, window_); }, ShowTimeout);
  if (viewable) {
    if (std::optional<FrameExtents> told = ReadFrameExtents(*connection_, window_)) {
      LearnFrame(*told);
    } else {
      MeasureUntoldFrame();
    }
    Activate(shownAt);
  }
  // The launch is complete once the window is on the screen (or the window manager has had
  // its time to put it there).
  connection_->CompleteStartup();
  XFlush(display);
}

void TopLevelWindow::MeasureUntoldFrame() {
  // Without a window manager there is no frame to measure.
  if (!shown_ || frameLearnt_ || frameMeasured_ || !connection_->WindowManagerRunning()) return;
  // A frame window still being built holds only part of the window, and measures as
  // nothing; the window manager's next move or resize of the window measures it again.
  // _NET_FRAME_EXTENTS, should it come later, has the last word.
  if (std::optional<FrameExtents> measured = MeasureFrameWindow(*connection_, window_)) {
    frameMeasured_ = true;
    PlaceForFrame(*measured);
    WorkAreaChanged();
  }
}

Time TopLevelWindow::LearnServerTime() {
  Display* display = connection_->display();
  const Atom property = connection_->atoms()[AtomName::NetWmName];
  // Appending nothing changes nothing, but the server still reports the change, with its
  // time.
  const unsigned char nothing[1] = {0};
  XChangeProperty(display, window_, property, connection_->atoms()[AtomName::Utf8String], 8,
                  PropModeAppend, nothing, 0);
  const auto change = [this, property](const XEvent& event) {
    return event.type == PropertyNotify && event.xproperty.window == window_ &&
           event.xproperty.atom == property;
  };
  XEvent event;
  if (!connection_->TakeEvent(change, ServerTimeTimeout, &event)) return CurrentTime;
  return event.xproperty.time;
}

void TopLevelWindow::Activate(Time time) {
  Display* display = connection_->display();
  if (connection_->WindowManagerRunning()) {
    SendWindowManagerRequest(*connection_, window_, AtomName::NetActiveWindow,
                             {SourceApplication, static_cast<long>(time)});
  }
  // The window may vanish again before the server sees this; that is no failure.
  ErrorTrap trap(display);
  XSetInputFocus(display, window_, RevertToParent, time);
}

std::unique_ptr<NativeImage> TopLevelWindow::CreateImage(int width, int height) {
  // On a scaled screen the window may change its scale (WorkAreaChanged), and its images
  // with it.
  std::unique_ptr<WindowImage> image =
      WindowImage::Create(connection_, width, height, scale_, connection_->scale() > 1);
  if (image) {
    std::erase_if(images_, [](const auto& made) { return made.second.expired(); });
    images_.emplace_back(image.get(), image->Lifetime());
  }
  return image;
}

void TopLevelWindow::WorkAreaChanged() {
  if (connection_->scale() == 1 || destroyed_) return;
  const int scale = FittingScale(*connection_, logicalWidth_, logicalHeight_, placedFor_);
  if (scale != scale_) Rescale(scale);
}

void TopLevelWindow::Rescale(int scale) {
  Display* display = connection_->display();
  scale_ = scale;
  // The window places itself for its known frame from now on.
  placedByGravity_ = false;
  clientWidth_ = logicalWidth_ * scale;
  clientHeight_ = logicalHeight_ * scale;
  for (const auto& [image, lifetime] : images_) {
    if (!lifetime.expired()) image->Rescale(scale);
  }
  // Fixed at the new size, and placed for it as the window was at the start (MoveFrameTo
  // gives the window manager the new size hints, which allow nothing else).
  const raster::PixelPoint position =
      placement_ ? placement_(placedFor_) : raster::PixelPoint{0, 0};
  SetSizeHints(display, window_, clientWidth_, clientHeight_, position);
  if (placement_) {
    XMoveResizeWindow(display, window_, position.x, position.y, static_cast<unsigned>(clientWidth_),
                      static_cast<unsigned>(clientHeight_));
  } else {
    XResizeWindow(display, window_, static_cast<unsigned>(clientWidth_),
                  static_cast<unsigned>(clientHeight_));
  }
  // The whole last picture goes again at once; the exposures that follow ask for no more.
  last_.PutWhole([this](NativeImage& image, int x, int y, const raster::PixelArea& area) {
    CopyToWindow(image, x, y, area);
  });
  XFlush(display);
}

std::int64_t TopLevelWindow::Present(NativeImage& image, int x, int y,
                                     const raster::PixelArea& area) {
  const std::int64_t bytes = CopyToWindow(image, x, y, area);
  last_.Remember(image, x, y);
  return bytes;
}

void TopLevelWindow::Repair(const std::vector<XRectangle>& lost) {
  NativeImage* last = last_.image();
  if (!last || lost.empty()) return;
  // The lost parts of the window, as parts of the place on the screen of the image that
  // was put at (lastX, lastY).
  raster::PixelArea inWindow;
  for (const XRectangle& rect : lost) {
    inWindow.Add({rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
  }
  const int scale = scale_;
  const int lastX = last_.x();
  const int lastY = last_.y();
  const raster::Image& pixels = last->Pixels();
  const raster::PixelArea onScreen =
      inWindow.Within({lastX * scale, lastY * scale, (lastX + pixels.width) * scale,
                       (lastY + pixels.height) * scale});
  // The same copy as a present's, of the image's pixels shown there alone; at a scale
  // above 1 that is the whole blocks the lost parts cut into.
  raster::PixelArea area;
  for (const raster::PixelRect& rect : onScreen.rects()) {
    area.Add(ShownPixelsIn(rect, scale, pixels.width, pixels.height));
  }
  if (!area.empty()) CopyToWindow(*last, lastX, lastY, area);
}

std::int64_t TopLevelWindow::CopyToWindow(NativeImage& image, int x, int y,
                                          const raster::PixelArea& area) {
  // The one place an image is taken back from the backend interface: the images presented
  // in a window of this backend are those its CreateImage made, and an image of another
  // backend, which would be a caller's mistake, sends nothing.
  auto* ours = dynamic_cast<WindowImage*>(&image);
  if (!ours || destroyed_) return 0;
  return ours->PresentInto(window_, gc_, x, y, area);
}

void TopLevelWindow::Configured(const XConfigureEvent& configure) {
  KeepClientSize(configure);
  if (configure.window == window_) MeasureUntoldFrame();
}

void TopLevelWindow::KeepClientSize(const XConfigureEvent& configure) {
  // Only the server's own report of a new size: a window manager that refuses a request
  // says so with a made-up one, and asking again would go back and forth for ever.
  if (configure.send_event || configure.window != window_ ||
      (configure.width == clientWidth_ && configure.height == clientHeight_)) {
    return;
  }
  // Full screen or maximised, the window is being handed back already, and the window
  // manager gives it back its own size; a size asked for meanwhile would be taken for the
  // size to return to.
  if (InSizeState(*connection_, window_)) return;
  XResizeWindow(connection_->display(), window_, static_cast<unsigned>(clientWidth_),
                static_cast<unsigned>(clientHeight_));
  XFlush(connection_->display());
}

std::optional<NativeEvent> TopLevelWindow::Translate(const XEvent& event) {
  if (event.type == DestroyNotify && event.xdestroywindow.window == window_) {
    destroyed_ = true;
    return NativeEvent{NativeEventKind::Destroyed};
  }
  // Whoever made the window another size, it puts its own size back at once, so that the
  // picture never stands beside bare background.
  if (event.type == ConfigureNotify) {
    Configured(event.xconfigure);
    return std::nullopt;
  }
  // A window manager that puts the window into a frame window only after mapping it, and
  // does not tell the frame, has it measured.
  if (event.type == ReparentNotify && event.xreparent.window == window_) {
    MeasureUntoldFrame();
    return std::nullopt;
  }
  // A frame the window manager tells after the window was shown places it once more.
  if (event.type == PropertyNotify &&
      event.xproperty.atom == connection_->atoms()[AtomName::NetFrameExtents] &&
      event.xproperty.state == PropertyNewValue && shown_) {
    if (std::optional<FrameExtents> frame = ReadFrameExtents(*connection_, window_)) {
      LearnFrame(*frame);
    }
    return std::nullopt;
  }
  // The window keeps its size and frame: a full-screen or maximised state that the window
  // manager grants someone's request for is handed straight back.
  if (event.type == PropertyNotify &&
      event.xproperty.atom == connection_->atoms()[AtomName::NetWmState] &&
      event.xproperty.state == PropertyNewValue) {
    LeaveSizeStates(*connection_, window_);
    XFlush(connection_->display());
    return std::nullopt;
  }
  std::optional<NativeEvent> native = TranslateEvent(event, connection_->atoms());
  if (!native) return std::nullopt;
  // The server's exposures are in pixels of the screen; the platform draws the program's.
  if (native->kind == NativeEventKind::Exposed && scale_ > 1) {
    native->area = ShownPixelsIn(native->area, scale_, logicalWidth_, logicalHeight_);
  }
  // The window manager may say the same about the focus more than once.
  if (native->kind == NativeEventKind::FocusGained || native->kind == NativeEventKind::FocusLost) {
    const bool focused = native->kind == NativeEventKind::FocusGained;
    if (focused == focused_) return std::nullopt;
    focused_ = focused;
  }
  return native;
}

}  // namespace platform::display::x11
