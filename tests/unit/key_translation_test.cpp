// Key symbols to virtual keys, as every backend that is told its keys by symbol reads
// them: letters and digits by what is printed on the key, the keys the program or the
// dialog handling acts on, and nothing for the rest.
#include "platform/portable/display/key_translation.h"

#include <gtest/gtest.h>

namespace {

using platform::display::KeySymbol;
using platform::display::VirtualKeyOf;

TEST(KeyTranslation, EachSymbolGivesItsVirtualKeyAndOthersNone) {
  struct Case {
    KeySymbol symbol;
    UINT virtualKey;
  };
  // The symbols by value, as keyboard maps give them.
  const Case cases[] = {
      {0x0061, 'A'},         // a
      {0x007A, 'Z'},         // z
      {0x0030, '0'},         // 0
      {0x0039, '9'},         // 9
      {0xFFBE, 0x70},        // F1
      {0xFFC1, VK_F4},       // F4
      {0xFFC9, 0x7B},        // F12
      {0xFF1B, VK_ESCAPE},   // Escape
      {0xFF0D, VK_RETURN},   // Return
      {0xFF8D, VK_RETURN},   // Enter on the keypad
      {0x0020, VK_SPACE},    // space
      {0xFFE9, VK_MENU},     // left Alt
      {0xFFEA, VK_MENU},     // right Alt
      {0xFFE1, VK_SHIFT},    // left Shift
      {0xFFE2, VK_SHIFT},    // right Shift
      {0xFFE3, VK_CONTROL},  // left Control
      {0xFFE4, VK_CONTROL},  // right Control
      {0x0041, 0},           // A: a shifted symbol, never the unshifted one of a key
      {0x0021, 0},           // !
      {0xFFCA, 0},           // F13
      {0xFFBD, 0},           // the symbol just before F1
      {0x0000, 0},           // no symbol
      {0xFF51, 0},           // Left arrow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyOf(c.symbol), c.virtualKey) << std::hex << "symbol 0x" << c.symbol;
  }
}

}  // namespace
