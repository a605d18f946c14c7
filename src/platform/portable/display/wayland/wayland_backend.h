// The display backend for a Wayland compositor.
//
// What it honours of the display contract, and what it cannot:
//   [x] scale: the outputs' whole scale, or the compositor's fractional one through a
//       viewport (docs/architecture.md, Scaling).
//   [x] visible from the first present: Show asks for the first configure and waits only
//       for it; the first present attaches the first buffer, which puts the window on the
//       screen.
//   [ ] placement: a Wayland client cannot place its window; the compositor does (sway and
//       kwin centre it, mutter centres it across).
//   [ ] the frame: the compositor's own where it draws one (xdg-decoration), else a caption
//       bar with the close box from the frame library; neither tells its size, so Frame()
//       reads all zero.
//   [x] focus: asked for with the launcher's activation token where there is one; gained
//       and lost as the keyboard's focus.
//   [x] exposures: none; the compositor keeps the window's picture itself.
#pragma once

#include <memory>
#include <string>

#include "platform/portable/display/display_backend.h"

namespace platform::display {

// A backend connected to the compositor named by $WAYLAND_DISPLAY; nullptr when there is
// none to connect to or it lacks what the window needs, with *error set to one line that
// names it.
std::unique_ptr<DisplayBackend> OpenWaylandBackend(std::string* error);

}  // namespace platform::display
