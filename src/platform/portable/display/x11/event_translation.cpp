#include "platform/portable/display/x11/event_translation.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/portable/display/key_translation.h"

namespace platform::display::x11 {
namespace {

// The key symbols are X's own, by value.
static_assert(key_symbol::Space == XK_space && key_symbol::Digit0 == XK_0 &&
              key_symbol::Digit9 == XK_9 && key_symbol::SmallA == XK_a &&
              key_symbol::SmallZ == XK_z && key_symbol::Return == XK_Return &&
              key_symbol::Escape == XK_Escape && key_symbol::KeypadEnter == XK_KP_Enter &&
              key_symbol::F1 == XK_F1 && key_symbol::F12 == XK_F12 &&
              key_symbol::ShiftLeft == XK_Shift_L && key_symbol::ShiftRight == XK_Shift_R &&
              key_symbol::ControlLeft == XK_Control_L && key_symbol::ControlRight == XK_Control_R &&
              key_symbol::AltLeft == XK_Alt_L && key_symbol::AltRight == XK_Alt_R);

std::optional<NativeEvent> KeyEvent(XKeyEvent key, NativeEventKind kind) {
  const UINT virtualKey = VirtualKeyOf(static_cast<KeySymbol>(XLookupKeysym(&key, 0)));
  if (virtualKey == 0) return std::nullopt;
  return NativeEvent{kind, virtualKey, (key.state & Mod1Mask) != 0};
}

// Focus that moves only because someone grabbed the keyboard for a moment (the window
// manager handling one of its own keys, say) is not a change of the active window, and
// the pointer's focus is not the window's.
bool IsRealFocusChange(const XFocusChangeEvent& focus) {
  return focus.mode != NotifyGrab && focus.mode != NotifyUngrab && focus.detail != NotifyPointer;
}

}  // namespace

std::optional<NativeEvent> TranslateEvent(const XEvent& event, const Atoms& atoms) {
  switch (event.type) {
    case KeyPress:
      return KeyEvent(event.xkey, NativeEventKind::KeyPressed);
    case KeyRelease:
      return KeyEvent(event.xkey, NativeEventKind::KeyReleased);
    case ClientMessage:
      if (event.xclient.message_type == atoms[AtomName::WmProtocols] &&
          event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == atoms[AtomName::WmDeleteWindow]) {
        return NativeEvent{NativeEventKind::CloseRequested};
      }
      return std::nullopt;
    case Expose: {
      // Each rectangle of a run of exposures; the platform layer adds them up and repaints
      // them together once the run has been read.
      NativeEvent exposed{NativeEventKind::Exposed};
      exposed.area = {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                      event.xexpose.y + event.xexpose.height};
      return exposed;
    }
    case FocusIn:
      if (IsRealFocusChange(event.xfocus)) return NativeEvent{NativeEventKind::FocusGained};
      return std::nullopt;
    case FocusOut:
      if (IsRealFocusChange(event.xfocus)) return NativeEvent{NativeEventKind::FocusLost};
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace platform::display::x11
