// The keys: which key a key event of X is, as the platform layer names it, and the
// keyboard map that tells it.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "platform/portable/display/display_backend.h"

namespace platform::display::x11 {

// The native event a key press or release stands for (`kind` says which), by the key's
// unshifted key symbol; none for a key the platform layer has no use for.
std::optional<NativeEvent> TranslateKey(XKeyEvent key, NativeEventKind kind);

// The keyboard map has changed: the key symbols of the keys follow it.
void KeyboardMappingChanged(XMappingEvent& mapping);

}  // namespace platform::display::x11
