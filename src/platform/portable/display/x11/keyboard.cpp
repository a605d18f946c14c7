/*
 * Turns X key events into native ones through Xlib's client-side keyboard map; the assertions let
 * a keysym pass unchanged as a platform key symbol.
 */
#include "platform/portable/display/x11/keyboard.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/portable/display/key_translation.h"

namespace platform::display::x11 {

// The key symbols are X's own, by value.
static_assert(key_symbol::Space == XK_space && key_symbol::Digit0 == XK_0 &&
              key_symbol::Digit9 == XK_9 && key_symbol::SmallA == XK_a &&
              key_symbol::SmallZ == XK_z && key_symbol::Return == XK_Return &&
              key_symbol::Escape == XK_Escape && key_symbol::KeypadEnter == XK_KP_Enter &&
              key_symbol::F1 == XK_F1 && key_symbol::F12 == XK_F12 &&
              key_symbol::ShiftLeft == XK_Shift_L && key_symbol::ShiftRight == XK_Shift_R &&
              key_symbol::ControlLeft == XK_Control_L && key_symbol::ControlRight == XK_Control_R &&
              key_symbol::AltLeft == XK_Alt_L && key_symbol::AltRight == XK_Alt_R);

std::optional<NativeEvent> TranslateKey(XKeyEvent key, NativeEventKind kind) {
  // Column 0 ignores the modifiers, so Shift+1 on a US layout looks up '1', not '!'.
  const UINT virtualKey = VirtualKeyOf(static_cast<KeySymbol>(XLookupKeysym(&key, 0)));
  if (virtualKey == 0) return std::nullopt;
  // X reports the modifiers as they were just before the event, so Alt's own press does not count
  // itself.
  return NativeEvent{kind, virtualKey, (key.state & Mod1Mask) != 0};
}

void KeyboardMappingChanged(XMappingEvent& mapping) {
  // Without this, XLookupKeysym would keep answering from the old cached map.
  XRefreshKeyboardMapping(&mapping);
}

}  // namespace platform::display::x11
