// Which virtual key an X key stands for.
#pragma once

#include <X11/X.h>

#include "platform/api/platform_types.h"

namespace platform::display::x11 {

// The virtual key of the unshifted keysym of a key (the one printed on the key, so that
// Shift does not turn '1' into another key); 0 for keys the program has no use for.
UINT VirtualKeyOf(KeySym unshifted);

}  // namespace platform::display::x11
