// Turns what the display reports into the platform's messages: key presses go to the
// window with the focus as key messages, the window manager's close becomes the system
// close command, a loss of pixels marks what was lost for repainting, and a window
// destroyed from outside is destroyed here too.
#include "platform/portable/core/native_input.h"

#include "platform/api/windowing.h"
#include "platform/portable/core/current_display.h"
#include "platform/portable/core/message_queue.h"
#include "platform/portable/core/painting.h"
#include "platform/portable/core/window_table.h"

namespace platform::core {
namespace {

// Key message lParam bits beyond the context code.
constexpr LPARAM RepeatCountOne = 1;
constexpr LPARAM PreviousStateDown = 1 << 30;
constexpr LPARAM TransitionUp = static_cast<LPARAM>(1u << 31);

MSG KeyMessage(HWND window, const display::NativeEvent& event) {
  const bool pressed = event.kind == display::NativeEventKind::KeyPressed;
  // With Alt held, or for Alt itself, keys become system keys (menus, Alt+F4).
  const bool system = event.altHeld || event.virtualKey == VK_MENU;
  LPARAM bits = RepeatCountOne;
  if (event.altHeld) bits |= KF_ALTDOWN_BIT;
  if (!pressed) bits |= PreviousStateDown | TransitionUp;
  UINT message =
      pressed ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  return MSG{window, message, event.virtualKey, bits, 0};
}

class MessageSink final : public display::EventSink {
 public:
  void OnNativeEvent(display::NativeWindow& native, const display::NativeEvent& event) override {
    const WindowRecord* record = FindByNative(native);
    if (!record || record->destroying) return;
    const HWND window = record->handle;
    using Kind = display::NativeEventKind;
    switch (event.kind) {
      case Kind::KeyPressed:
      case Kind::KeyReleased:
        PostToQueue(KeyMessage(window, event));
        break;
      case Kind::CloseRequested:
        PostToQueue(MSG{window, WM_SYSCOMMAND, SC_CLOSE, 0, 0});
        break;
      case Kind::Exposed:
        InvalidateTree(window, event.area);
        break;
      case Kind::FocusGained:
        PostToQueue(MSG{window, WM_ACTIVATE, WA_ACTIVE, 0, 0});
        break;
      case Kind::FocusLost:
        PostToQueue(MSG{window, WM_ACTIVATE, WA_INACTIVE, 0, 0});
        break;
      case Kind::Destroyed:
        // Gone from the display already: the platform's window goes the same way, and the
        // modal run then ends as for any window that no longer exists.
        DestroyWindow(window);
        break;
    }
  }
};

}  // namespace

void PumpNativeEvents() {
  static MessageSink sink;
  if (display::DisplayBackend* display = CurrentDisplay()) display->PollEvents(sink);
}

}  // namespace platform::core
