// Which virtual key a key symbol stands for. Key symbols are the numbers X11 gives keys,
// and that the keyboard maps of other displays (Wayland's keymaps among them) share, so
// one table serves every backend that is told its keys by symbol.
#pragma once

#include <cstdint>

#include "platform/api/platform_types.h"

namespace platform::display {

using KeySymbol = std::uint32_t;

// The symbols the program knows, by the values every keyboard map gives them.
namespace key_symbol {
constexpr KeySymbol Space = 0x0020;
constexpr KeySymbol Digit0 = 0x0030;
constexpr KeySymbol Digit9 = 0x0039;
constexpr KeySymbol SmallA = 0x0061;
constexpr KeySymbol SmallZ = 0x007A;
constexpr KeySymbol Return = 0xFF0D;
constexpr KeySymbol Escape = 0xFF1B;
constexpr KeySymbol KeypadEnter = 0xFF8D;
constexpr KeySymbol F1 = 0xFFBE;
constexpr KeySymbol F12 = 0xFFC9;
constexpr KeySymbol ShiftLeft = 0xFFE1;
constexpr KeySymbol ShiftRight = 0xFFE2;
constexpr KeySymbol ControlLeft = 0xFFE3;
constexpr KeySymbol ControlRight = 0xFFE4;
constexpr KeySymbol AltLeft = 0xFFE9;
constexpr KeySymbol AltRight = 0xFFEA;
}  // namespace key_symbol

// The virtual key of the unshifted symbol of a key (the one printed on the key, so that
// Shift does not turn '1' into another key); 0 for keys the program has no use for.
UINT VirtualKeyOf(KeySymbol unshifted);

}  // namespace platform::display
