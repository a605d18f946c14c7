/*
 * Turns the command line into a FrameArguments, or into nullopt with a message on the first thing
 * that does not fit. One pass over the arguments takes the options with their values and sets the
 * rest aside; the checks that depend on several arguments run after it, so the order of options
 * and positionals does not matter.
 */
#include "frame_arguments.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

bool ParseSide(const std::string& text, int* side) {
  // Five digits at most, so std::stoi can neither throw nor overflow; the range check then refuses
  // values such as 0 or 99999.
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *side = std::stoi(text);
  return *side >= 1 && *side <= MaxFrameSide;
}

bool ParseSize(const std::string& text, int* width, int* height) {
  // Split at the first x: "640x480" gives 640 and 480, while "640x480x2" leaves "480x2" for the
  // height, which the digit check refuses.
  const auto x = text.find('x');
  return x != std::string::npos && ParseSide(text.substr(0, x), width) &&
         ParseSide(text.substr(x + 1), height);
}

bool ParseScale(const std::string& text, int* scale) {
  if (text.size() != 1 || text[0] < '1' || text[0] > '0' + MaxScale) return false;
  *scale = text[0] - '0';
  return true;
}

bool ParseOffset(const std::string& text, float* offset) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // Text left after the number, as in "1.5px", is refused, and so are "nan" and "inf", which
  // strtod itself accepts.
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
    const bool hasValue = i + 1 < argc;
    if (argument == "--size") {
      if (!hasValue || !ParseSize(argv[i + 1], &arguments.width, &arguments.height)) {
        *error = "--size takes WIDTHxHEIGHT, each side from 1 to " + std::to_string(MaxFrameSide);
        return std::nullopt;
      }
      ++i;
    } else if (argument == "--scale") {
      if (!hasValue || !ParseScale(argv[i + 1], &arguments.scale)) {
        *error = "--scale takes a whole number from 1 to " + std::to_string(MaxScale);
        return std::nullopt;
      }
      ++i;
    } else if (argument == "--animation") {
      if (!hasValue || arguments.animation) {
        *error = "--animation takes one output file";
        return std::nullopt;
      }
      arguments.animation = true;
      arguments.output = argv[++i];
    } else {
      // No check for unknown options here, so a negative offset such as -3.5 gets through as a
      // positional.
      positional.push_back(argument);
    }
  }
  // At most 8192 * 4, so the product cannot overflow an int.
  if (std::max(arguments.width, arguments.height) * arguments.scale > MaxFrameSide) {
    *error = "the scaled picture would be wider or taller than " + std::to_string(MaxFrameSide);
    return std::nullopt;
  }
  if (arguments.animation) {
    if (!positional.empty()) {
      *error = "--animation writes the whole cycle and takes no offset or other file";
      return std::nullopt;
    }
    return arguments;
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
