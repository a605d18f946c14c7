// The program's one-line failure message, the same on every platform: "quorvantel: " and
// the reason, on stderr, written at once.
#pragma once

#include <string_view>

namespace platform {

void WriteFailureLine(std::string_view reason);

}  // namespace platform
