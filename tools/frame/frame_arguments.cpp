#include "frame_arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

bool ParseSide(const std::string& text, int* side) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *side = std::stoi(text);
  return *side >= 1 && *side <= MaxFrameSide;
}

bool ParseSize(const std::string& text, int* width, int* height) {
  const auto x = text.find('x');
  return x != std::string::npos && ParseSide(text.substr(0, x), width) &&
         ParseSide(text.substr(x + 1), height);
}

bool ParseOffset(const std::string& text, float* offset) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(value)) return false;
  if (std::fabs(value) > 3.0e38) return false;  // beyond single precision
  *offset = static_cast<float>(value);
  return true;
}

}  // namespace

std::optional<FrameArguments> ParseFrameArguments(int argc, char** argv, std::string* error) {
  FrameArguments arguments;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--size") {
      if (i + 1 >= argc || !ParseSize(argv[i + 1], &arguments.width, &arguments.height)) {
        *error = "--size takes WIDTHxHEIGHT, each side from 1 to " + std::to_string(MaxFrameSide);
        return std::nullopt;
      }
      ++i;
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 2) {
    *error = "expected an offset and an output file";
    return std::nullopt;
  }
  if (!ParseOffset(positional[0], &arguments.offset)) {
    *error = "the offset \"" + positional[0] + "\" is not a finite number";
    return std::nullopt;
  }
  arguments.output = positional[1];
  return arguments;
}
