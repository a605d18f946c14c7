// The page's keys: which key symbol a key event of the page stands for. The page's side
// hands over the names the event gives its key, as they are; this is the one table that
// reads them.
#pragma once

#include <string_view>

#include "platform/portable/display/key_translation.h"

namespace platform::display {

// The symbol of the key a page's key event names: by its `code`, the key's place on the
// keyboard, so that neither Shift nor the layout changes it; where the code names none of
// the keys the program knows (or the event gives no code), by its `key`, what it stands for.
// 0 for keys the program has no use for.
KeySymbol SymbolOfPageKey(std::string_view code, std::string_view key);

}  // namespace platform::display
