// The display backend for the X Window System.
//
// What it honours of the display contract, and what it cannot:
//   [x] the scale: floor(Xft.dpi / 96), read once; the fit follows the frame and the work
//       area (docs/architecture.md, Scaling).
//   [x] visible from the first present: Show maps the window, which shows the dialog colour
//       until then, and waits only until the server has it on the screen (a round trip
//       through the window manager), never for the frame.
//   [x] placement: asked of the window manager, again once the frame is known; one may
//       place the window elsewhere (weston's XWayland puts every window where it likes).
//   [x] the frame: _NET_FRAME_EXTENTS, else measured off the window manager's frame window
//       once it holds the window; none without a window manager.
//   [x] focus: asked for at Show; gained and lost as the server reports it.
//   [x] exposures: as the server reports them; a part lost while the thread sleeps is drawn
//       again at once from the last image presented.
//   [ ] the size kept by the window manager: some grant other clients another size or
//       full screen; the window puts its own size back as soon as the server reports it.
#pragma once

#include <memory>
#include <string>

#include "platform/portable/display/display_backend.h"

namespace platform::display {

// A backend connected to the display named by $DISPLAY; nullptr when there is none to
// connect to or it cannot be drawn on, with *error set to one line that names it.
std::unique_ptr<DisplayBackend> OpenX11Backend(std::string* error);

}  // namespace platform::display
