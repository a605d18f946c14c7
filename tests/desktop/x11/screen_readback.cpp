/*
 * Reads a window's pixels as colours and puts a black window over part of the screen. Reading
 * opens a connection for each call and closes it before returning, while a CoveringWindow keeps
 * its connection and its window for its whole life, mapping and unmapping that same window.
 */
#include "screen_readback.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cmath>
#include <stdexcept>

namespace {

// Shifts the channel down to bit 0 and scales it only if it is wider than 8 bits: the 10-bit value
// 512 becomes 512 * 255 / 1023 = 127.6, so 128. A 5-bit 31 stays 31.
std::uint8_t AtEightBits(unsigned long pixel, unsigned long mask) {
  const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
  const int bits = std::popcount(mask);
  if (bits <= 8) return static_cast<std::uint8_t>(value);
  const double top = static_cast<double>((1ul << bits) - 1);
  return static_cast<std::uint8_t>(std::lround(static_cast<double>(value) * 255.0 / top));
}

}  // namespace

std::optional<std::vector<platform::raster::Rgb>> ReadClientAtEightBits(
    const std::string& displayName, WindowId window) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (!display) return std::nullopt;
  std::optional<std::vector<platform::raster::Rgb>> pixels;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes)) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image) {
      const Visual* visual = attributes.visual;
      // The result gets a value only once the image is there, so a failure before this returns
      // none rather than an empty list.
      pixels.emplace();
      for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
          const unsigned long pixel = XGetPixel(image, x, y);
          pixels->push_back({AtEightBits(pixel, visual->red_mask),
                             AtEightBits(pixel, visual->green_mask),
                             AtEightBits(pixel, visual->blue_mask)});
        }
      }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return pixels;
}

CoveringWindow::CoveringWindow(const std::string& displayName, ScreenRect onScreen)
    : display_(XOpenDisplay(displayName.c_str())) {
  if (!display_) throw std::runtime_error("cannot open the private display " + displayName);
  XSetWindowAttributes attributes{};
  // Not the window manager's to place or frame: it lies exactly where it is put.
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
  window_ = XCreateWindow(display_, DefaultRootWindow(display_), onScreen.left, onScreen.top,
                          static_cast<unsigned>(onScreen.width),
                          static_cast<unsigned>(onScreen.height), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  // Selected before the window is first mapped; otherwise its exposure would go unreported and
  // Cover would wait without end.
  XSelectInput(display_, window_, ExposureMask);
}

CoveringWindow::~CoveringWindow() {
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

void CoveringWindow::Cover() {
  XMapRaised(display_, window_);
  // Drawn once its first exposure has come.
  XEvent event;
  // Blocks until the exposure comes, and sends the buffered map request while waiting.
  XWindowEvent(display_, window_, ExposureMask, &event);
}

void CoveringWindow::Lift() {
  // Unmapped, not destroyed, so Cover can show the same window again.
  XUnmapWindow(display_, window_);
  XSync(display_, False);
}
