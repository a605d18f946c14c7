/*
 * Acts on the desktop through an X connection of its own, so the server sees its requests as
 * coming from a separate client. The methods that change something end with XSync, so the server
 * has processed their requests on return, though another client may not yet have reacted. The only
 * state kept between calls is the connection and the one covering window.
 */
#include "other_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <stdexcept>

namespace {

// The pixel of a colour on a true-colour visual: each channel scaled into its mask.
unsigned long PixelOf(const Visual* visual, platform::raster::Rgb colour) {
  // Rounds to the nearest level the mask can hold: for mask 0xF800, value 128 gives (128 * 31 +
  // 127) / 255 = 16, shifted by 11 to 0x8000. A channel without a mask adds nothing to the pixel.
  const auto channel = [](unsigned value, unsigned long mask) {
    if (mask == 0) return 0ul;
    const int shift = std::countr_zero(mask);
    const unsigned long largest = mask >> shift;
    return ((value * largest + 127) / 255) << shift;
  };
  return channel(colour.red, visual->red_mask) | channel(colour.green, visual->green_mask) |
         channel(colour.blue, visual->blue_mask);
}

}  // namespace

OtherClient::OtherClient(const std::string& displayName)
    : display_(XOpenDisplay(displayName.c_str())) {
  if (!display_) throw std::runtime_error("cannot open display " + displayName);
}

OtherClient::~OtherClient() {
  // Needs the connection, so it comes before the close.
  Uncover();
  XCloseDisplay(display_);
}

void OtherClient::Cover(ScreenRect area, platform::raster::Rgb colour) {
  // Keeps at most one cover: cover_ holds a single id, and a second window would lose the first.
  Uncover();
  const int screen = DefaultScreen(display_);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = PixelOf(DefaultVisual(display_, screen), colour);
  cover_ = XCreateWindow(display_, RootWindow(display_, screen), area.left, area.top,
                         static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), 0,
                         CopyFromParent, InputOutput, CopyFromParent,
                         CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display_, cover_);
  XSync(display_, False);
}

void OtherClient::Uncover() {
  if (cover_ == 0) return;
  XDestroyWindow(display_, cover_);
  cover_ = 0;
  XSync(display_, False);
}

void OtherClient::Minimise(WindowId window) {
  // This only sends a request to the window manager; the window may still be shown when the call
  // returns.
  XIconifyWindow(display_, window, DefaultScreen(display_));
  XSync(display_, False);
}

void OtherClient::AskToClose(WindowId window) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  // With no event mask, the server delivers the message to the client that created the window.
  XSendEvent(display_, window, False, NoEventMask, &message);
  XSync(display_, False);
}

namespace {

// Searches depth first, testing a window before its children, so a client is found even inside a
// window manager's frame. The first match ends the search; 0 means none.
WindowId FindWindowOf(Display* display, Window under, long process) {
  if (LongsOf(display, under, "_NET_WM_PID") == std::vector<long>{process}) return under;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  WindowId found = 0;
  if (XQueryTree(display, under, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && found == 0; ++i) {
      found = FindWindowOf(display, children[i], process);
    }
    if (children) XFree(children);
  }
  return found;
}

}  // namespace

WindowId OtherClient::WindowOfProcess(long process) {
  return FindWindowOf(display_, DefaultRootWindow(display_), process);
}

WindowId OtherClient::CreateHiddenWindow() {
  const Window window =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), -1, -1, 1, 1, 0, 0, 0);
  XSync(display_, False);
  return window;
}

void OtherClient::DestroyWindow(WindowId window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

void OtherClient::SetWindowProperty(WindowId window, const char* property, WindowId value) {
  // Xlib takes format 32 data as an array of long, even where long has 64 bits.
  const long item = static_cast<long>(value);
  XChangeProperty(display_, window, XInternAtom(display_, property, False), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&item), 1);
  XSync(display_, False);
}
