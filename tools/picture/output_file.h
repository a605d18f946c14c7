// Writing one output file of a tool, atomically: it appears complete or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// On failure returns false with *error saying why; no file is left behind. A path naming a
// device or a pipe that exists is written into as it is.
bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string* error);
