#include "platform/portable/display/x11/event_translation.h"

#include "platform/portable/display/x11/keyboard.h"

namespace platform::display::x11 {
namespace {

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
      return TranslateKey(event.xkey, NativeEventKind::KeyPressed);
    case KeyRelease:
      return TranslateKey(event.xkey, NativeEventKind::KeyReleased);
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
