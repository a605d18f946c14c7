#include "platform/portable/display/x11/key_translation.h"

#include <X11/keysym.h>

namespace platform::display::x11 {

UINT VirtualKeyOf(KeySym key) {
  // Letters: the unshifted keysym is the small letter; the virtual key is the capital.
  if (key >= XK_a && key <= XK_z) return static_cast<UINT>('A' + (key - XK_a));
  if (key >= XK_0 && key <= XK_9) return static_cast<UINT>('0' + (key - XK_0));
  // The function keys F1..F12 are the virtual keys 0x70..0x7B.
  if (key >= XK_F1 && key <= XK_F12) return static_cast<UINT>(0x70 + (key - XK_F1));
  switch (key) {
    case XK_Escape:
      return VK_ESCAPE;
    case XK_Return:
    case XK_KP_Enter:
      return VK_RETURN;
    case XK_space:
      return VK_SPACE;
    case XK_Alt_L:
    case XK_Alt_R:
      return VK_MENU;
    case XK_Shift_L:
    case XK_Shift_R:
      return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
      return VK_CONTROL;
  }
  return 0;
}

}  // namespace platform::display::x11
