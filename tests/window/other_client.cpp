/*
 * Acts as a second X client on a display: lays one plain window over an area, takes it away again,
 * and iconifies windows. Covering, uncovering and minimising end in a sync, so the server has
 * processed the requests on return.
 */
#include "other_client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <stdexcept>

namespace {

// The pixel of a colour on a true-colour visual: each channel scaled into its mask.
unsigned long PixelOf(const Visual* visual, platform::raster::Rgb colour) {
  // Adding 127 rounds to the nearest step: 128 under the mask 0xF800 has 31 as its largest value
  // and gives 4095 / 255 = 16, shifted by 11 to 0x8000; plain division would give 15.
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
  Uncover();
  XCloseDisplay(display_);
}

void OtherClient::Cover(ScreenRect area, platform::raster::Rgb colour) {
  Uncover();
  const int screen = DefaultScreen(display_);
  XSetWindowAttributes attributes{};
  // Keeps the window manager from framing or moving the cover, so it lies exactly on the area.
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
  // This only sends the window manager a message; the sync does not wait for it to act.
  XIconifyWindow(display_, window, DefaultScreen(display_));
  XSync(display_, False);
}
