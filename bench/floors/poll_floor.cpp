// The poll floor: a client that connects to the display ($WAYLAND_DISPLAY when it is set,
// else $DISPLAY) and does nothing but wait on the connection for 1 ms at a time, as the
// program's idle loop does; what any program costs that watches its display while it
// polls every millisecond. Runs until it is killed.
#include <cstdio>
#include <cstdlib>

#include "floor_pace.h"

#if QUORVANTEL_FLOOR_WAYLAND
#include <wayland-client.h>
#endif
#if QUORVANTEL_FLOOR_X11
#include <X11/Xlib.h>
#endif

int main() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland) {
#if QUORVANTEL_FLOOR_WAYLAND
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
      std::fprintf(stderr, "poll_floor: cannot connect to the compositor %s\n", wayland);
      return 1;
    }
    wl_display_roundtrip(display);
    floors::RunAtThePace(
        wl_display_get_fd(display), [](int) {}, [&] { wl_display_dispatch(display); });
#endif
  }
#if QUORVANTEL_FLOOR_X11
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "poll_floor: cannot open the X display\n");
    return 1;
  }
  floors::RunAtThePace(
      ConnectionNumber(display), [](int) {},
      [&] {
        XEvent event;
        while (XPending(display)) XNextEvent(display, &event);
      });
#endif
  std::fprintf(stderr, "poll_floor: no display to connect to\n");
  return 1;
}
