// Which X events of a top-level window the platform layer hears about, and as what: the
// close box, exposures and focus here, the keys through keyboard.h.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "platform/portable/display/display_backend.h"
#include "platform/portable/display/x11/atoms.h"

namespace platform::display::x11 {

// The native event an X event of the window stands for; none for the many the platform
// layer has no use for.
std::optional<NativeEvent> TranslateEvent(const XEvent& event, const Atoms& atoms);

}  // namespace platform::display::x11
