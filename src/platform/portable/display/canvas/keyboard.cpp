#include "platform/portable/display/canvas/keyboard.h"

namespace platform::display {
namespace {

struct NamedKey {
  std::string_view name;
  KeySymbol symbol;
};

// The keys the program knows besides letters, digits and function keys, by the names a
// key event's code gives them and, for an event without a code, its key.
constexpr NamedKey NamedKeys[] = {
    {"Escape", key_symbol::Escape},
    {"Enter", key_symbol::Return},
    {"NumpadEnter", key_symbol::KeypadEnter},
    {"Space", key_symbol::Space},
    {" ", key_symbol::Space},
    {"ShiftLeft", key_symbol::ShiftLeft},
    {"ShiftRight", key_symbol::ShiftRight},
    {"Shift", key_symbol::ShiftLeft},
    {"ControlLeft", key_symbol::ControlLeft},
    {"ControlRight", key_symbol::ControlRight},
    {"Control", key_symbol::ControlLeft},
    {"AltLeft", key_symbol::AltLeft},
    {"AltRight", key_symbol::AltRight},
    {"Alt", key_symbol::AltLeft},
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The symbol of a name that ends in one letter or digit after `prefix` ("KeyA",
// "Digit1"), or 0.
KeySymbol SymbolAfter(std::string_view name, std::string_view prefix, char first, char last,
                      KeySymbol firstSymbol) {
  if (name.size() != prefix.size() + 1 || !name.starts_with(prefix)) return 0;
  const char c = name.back();
  return c >= first && c <= last ? firstSymbol + static_cast<KeySymbol>(c - first) : 0;
}

// F1 to F12, or 0.
KeySymbol FunctionKeyOf(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F' || name[1] == '0') return 0;
  int number = 0;
  for (const char c : name.substr(1)) {
    if (!IsDigit(c)) return 0;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= 12 ? key_symbol::F1 + static_cast<KeySymbol>(number - 1) : 0;
}

KeySymbol SymbolOfName(std::string_view name) {
  if (const KeySymbol letter = SymbolAfter(name, "Key", 'A', 'Z', key_symbol::SmallA)) {
    return letter;
  }
  if (const KeySymbol digit = SymbolAfter(name, "Digit", '0', '9', key_symbol::Digit0)) {
    return digit;
  }
  if (const KeySymbol function = FunctionKeyOf(name)) return function;
  for (const NamedKey& named : NamedKeys) {
    if (named.name == name) return named.symbol;
  }
  return 0;
}

}  // namespace

KeySymbol SymbolOfPageKey(std::string_view code, std::string_view key) {
  if (const KeySymbol byName = SymbolOfName(code.empty() ? key : code)) return byName;
  // A letter or digit the key stands for, on a layout whose code for it is none of the
  // above; a capital is the small letter's key with Shift.
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return key_symbol::SmallA + static_cast<KeySymbol>(c - 'a');
    if (c >= 'A' && c <= 'Z') return key_symbol::SmallA + static_cast<KeySymbol>(c - 'A');
    if (IsDigit(c)) return key_symbol::Digit0 + static_cast<KeySymbol>(c - '0');
  }
  return 0;
}

}  // namespace platform::display
