#include "platform/portable/display/x11/connection.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>

#include "platform/portable/display/x11/errors.h"
#include "platform/portable/display/x11/properties.h"
#include "platform/portable/display/x11/screen_scale.h"
#include "platform/portable/display/x11/startup_notification.h"
#include "platform/portable/display/x11/visual_format.h"

namespace platform::display::x11 {
namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds Remaining(Clock::time_point deadline) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

Bool MatchesEvent(Display*, XEvent* event, XPointer matcher) {
  const auto& matches = *reinterpret_cast<const std::function<bool(const XEvent&)>*>(matcher);
  return matches(*event) ? True : False;
}

}  // namespace

std::shared_ptr<Connection> Connection::Open(std::string* error) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    *error = "cannot open display \"\": DISPLAY is not set";
    return nullptr;
  }
  InstallErrorHandlers();
  Display* display = XOpenDisplay(name);
  if (!display) {
    *error = std::string("cannot open display \"") + name +
             "\": the X server refused the connection or is not running";
    return nullptr;
  }
  std::string reason;
  const std::optional<raster::PixelFormat> format = DefaultScreenFormat(display, &reason);
  if (!format) {
    *error = std::string("cannot use display \"") + name + "\": " + reason;
    XCloseDisplay(display);
    return nullptr;
  }
  return std::shared_ptr<Connection>(new Connection(display, *format));
}

Connection::Connection(Display* display, const raster::PixelFormat& screenFormat)
    : display_(display),
      screenFormat_(screenFormat),
      atoms_(Atoms::Intern(display)),
      scale_(ReadScreenScale(display)) {
  if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) startupId_ = id;
  // On a scaled screen the windows follow the work area (a panel that comes or goes), which
  // the window manager publishes on the root window.
  if (scale_ > 1) XSelectInput(display_, root(), PropertyChangeMask);
  if (XShmQueryExtension(display_)) {
    sharedMemoryUsable_ = true;
    shmCompletionType_ = XShmGetEventBase(display_) + ShmCompletion;
  }
}

Connection::~Connection() {
  XCloseDisplay(display_);
}

void Connection::CompleteStartup() {
  if (startupId_.empty()) return;
  BroadcastStartupMessage(*this, StartupRemoveMessage(startupId_));
  startupId_.clear();
  unsetenv("DESKTOP_STARTUP_ID");
}

bool Connection::WindowManagerRunning() {
  if (windowManagerRunning_) return *windowManagerRunning_;
  const Atom check = atoms_[AtomName::NetSupportingWmCheck];
  const std::vector<long> named = ReadLongs(display_, root(), check, XA_WINDOW);
  // A window manager that has gone away may leave the property behind, naming a window
  // that is gone or, its id taken again, one of another client's. Only the window manager's
  // own window names itself. Reading a window that is gone fails without a word (the error
  // handlers let the error pass) and reads as nothing.
  windowManagerRunning_ = named.size() == 1 && ReadLongs(display_, static_cast<Window>(named[0]),
                                                         check, XA_WINDOW) == named;
  return *windowManagerRunning_;
}

bool Connection::TakeEvent(const std::function<bool(const XEvent&)>& matches,
                           std::chrono::milliseconds timeout, XEvent* taken) {
  const Clock::time_point deadline = Clock::now() + timeout;
  auto* matcher =
      reinterpret_cast<XPointer>(const_cast<std::function<bool(const XEvent&)>*>(&matches));
  for (;;) {
    // Looks through the queue, reads what has arrived and flushes the requests.
    if (XCheckIfEvent(display_, taken, MatchesEvent, matcher)) return true;
    const std::chrono::milliseconds left = Remaining(deadline);
    if (left.count() == 0) return false;
    WaitForInput(left);
  }
}

bool Connection::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    const std::chrono::milliseconds left = Remaining(deadline);
    if (left.count() == 0) return false;
    WaitForInput(left);
  }
}

void Connection::WaitForInput(std::chrono::milliseconds timeout) {
  XFlush(display_);
  // Xlib can hold events it has read but not yet queued, which the socket no longer
  // shows, so the socket is never trusted for more than a short nap.
  constexpr std::chrono::milliseconds LongestNap{5};
  pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
  if (poll(&descriptor, 1, static_cast<int>(std::min(timeout, LongestNap).count())) > 0) {
    // Reads what came into the queue, so that the socket becomes readable again only when
    // something new arrives.
    XEventsQueued(display_, QueuedAfterReading);
  }
}

bool Connection::IsShmCompletion(const XEvent& event) const {
  return shmCompletionType_ >= 0 && event.type == shmCompletionType_;
}

void Connection::NoteShmCompletion(ShmSeg segment) {
  auto it = presentsInFlight_.find(segment);
  if (it != presentsInFlight_.end() && it->second > 0) {
    --it->second;
    --allPresentsInFlight_;
  }
}

void Connection::ForgetShmSegment(ShmSeg segment) {
  auto it = presentsInFlight_.find(segment);
  if (it == presentsInFlight_.end()) return;
  allPresentsInFlight_ -= it->second;
  presentsInFlight_.erase(it);
}

int Connection::ShmPresentsInFlight(ShmSeg segment) const {
  auto it = presentsInFlight_.find(segment);
  return it == presentsInFlight_.end() ? 0 : it->second;
}

std::vector<TopLevelWindow*> Connection::Windows() const {
  std::vector<TopLevelWindow*> all;
  for (const auto& [id, window] : windows_) all.push_back(window);
  return all;
}

TopLevelWindow* Connection::FindWindow(Window id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second;
}

}  // namespace platform::display::x11
