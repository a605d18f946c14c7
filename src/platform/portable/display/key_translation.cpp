#include "platform/portable/display/key_translation.h"

namespace platform::display {
namespace {

// The virtual keys of the function keys F1..F12 start here.
constexpr UINT VirtualKeyF1 = 0x70;

}  // namespace

UINT VirtualKeyOf(KeySymbol key) {
  using namespace key_symbol;
  // Letters: the unshifted symbol is the small letter; the virtual key is the capital.
  if (key >= SmallA && key <= SmallZ) return static_cast<UINT>('A' + (key - SmallA));
  if (key >= Digit0 && key <= Digit9) return static_cast<UINT>('0' + (key - Digit0));
  if (key >= F1 && key <= F12) return VirtualKeyF1 + (key - F1);
  switch (key) {
    case Escape:
      return VK_ESCAPE;
    case Return:
    case KeypadEnter:
      return VK_RETURN;
    case Space:
      return VK_SPACE;
    case AltLeft:
    case AltRight:
      return VK_MENU;
    case ShiftLeft:
    case ShiftRight:
      return VK_SHIFT;
    case ControlLeft:
    case ControlRight:
      return VK_CONTROL;
  }
  return 0;
}

}  // namespace platform::display
