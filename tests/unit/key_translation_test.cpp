// Key symbols to virtual keys, as every backend that is told its keys by symbol reads
// them: letters and digits by what is printed on the key, the keys the program or the
// dialog handling acts on, and nothing for the rest. And the page's key events to those
// symbols, by the names the events give.
#include "platform/portable/display/key_translation.h"

#include <gtest/gtest.h>

#include "platform/portable/display/canvas/keyboard.h"

namespace {

using platform::display::KeySymbol;
using platform::display::SymbolOfPageKey;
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

// The page's events name a key by its code (its place, the same whatever the layout or
// Shift) and its key (what it stands for on the layout); the code decides where it names
// a key the program knows.
TEST(KeyTranslation, EachPageKeyEventGivesItsVirtualKeyAndOthersNone) {
  struct Case {
    const char* code;
    const char* key;
    UINT virtualKey;
  };
  const Case cases[] = {
      {"Escape", "Escape", VK_ESCAPE},
      {"Enter", "Enter", VK_RETURN},
      {"NumpadEnter", "Enter", VK_RETURN},
      {"Space", " ", VK_SPACE},
      {"KeyA", "a", 'A'},
      {"KeyZ", "Z", 'Z'},  // with Shift
      {"KeyQ", "a", 'Q'},  // the place decides, not the layout
      {"Digit0", "0", '0'},
      {"Digit1", "!", '1'},         // with Shift
      {"Digit9", "\xc3\xa7", '9'},  // a layout whose key there is not a digit
      {"F1", "F1", 0x70},
      {"F4", "F4", VK_F4},
      {"F12", "F12", 0x7B},
      {"ShiftLeft", "Shift", VK_SHIFT},
      {"ShiftRight", "Shift", VK_SHIFT},
      {"ControlLeft", "Control", VK_CONTROL},
      {"ControlRight", "Control", VK_CONTROL},
      {"AltLeft", "Alt", VK_MENU},
      {"AltRight", "AltGraph", VK_MENU},
      // No code: the key decides.
      {"", "Escape", VK_ESCAPE},
      {"", "Enter", VK_RETURN},
      {"", " ", VK_SPACE},
      {"", "Shift", VK_SHIFT},
      {"", "Control", VK_CONTROL},
      {"", "Alt", VK_MENU},
      {"", "F2", 0x71},
      {"", "q", 'Q'},
      {"", "Q", 'Q'},
      {"", "7", '7'},
      // A code for a key the program has no table entry for: a letter or digit key by what
      // it stands for, and nothing else.
      {"Semicolon", "m", 'M'},
      {"Semicolon", ";", 0},
      {"IntlBackslash", "Escape", 0},
      // Keys the program has no use for, and names that only look like known ones.
      {"ArrowLeft", "ArrowLeft", 0},
      {"F13", "F13", 0},
      {"F0", "F0", 0},
      {"F01", "F01", 0},
      {"Keya", "", 0},
      {"KeyAB", "", 0},
      {"Digit", "", 0},
      {"escape", "", 0},
      {"", "", 0},
      {"", "ab", 0},
      {"", "!", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyOf(SymbolOfPageKey(c.code, c.key)), c.virtualKey)
        << "code \"" << c.code << "\", key \"" << c.key << "\"";
  }
}

}  // namespace
