// Reading back the version information of a Windows program, as the resource compiler laid
// it out in the .exe (the raw VS_VERSIONINFO tree that wrestool extracts).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct VersionInformation {
  // The fixed part: four 16-bit numbers each, most significant first.
  std::array<uint16_t, 4> fileVersion{};
  std::array<uint16_t, 4> productVersion{};
  uint32_t fileType = 0;
  // The string table's values by name (FileDescription, ProductName, ...), of the first
  // language the resource lists.
  std::map<std::string, std::string> strings;
};

// None, with the reason in *why, if the bytes are not a well-formed version resource.
std::optional<VersionInformation> ReadVersionInformation(const std::string& resource,
                                                         std::string* why);
