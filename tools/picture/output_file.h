// Writing one output file of a tool, atomically: it appears complete or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// On failure returns false with *error saying why; no file is left behind. A path naming a
// device or a pipe that exists is written into as it is.
bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string* error);

// Whether WriteWholeFile could begin to write the path now (a file can be made beside it,
// and it is no directory), for a tool to say so before it spends time on the contents.
// Leaves nothing behind.
bool CanWriteFile(const std::string& path, std::string* error);
