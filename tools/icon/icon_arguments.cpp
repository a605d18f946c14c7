/*
 * Reads the icon tool's options into the list of files to write, stopping with a message at the
 * first argument that does not fit. Every argument must belong to an option, and at least one
 * output must be asked for.
 */
#include "icon_arguments.h"

#include "icon_picture.h"

namespace {

bool ParseSide(const std::string& text, int* side) {
  if (text.empty() || text.size() > 4) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *side = std::stoi(text);
  return *side >= 1 && *side <= MaxIconSide;
}

}  // namespace

std::optional<IconArguments> ParseIconArguments(int argc, char** argv, std::string* error) {
  IconArguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // How many arguments follow this option; it is tested before argv is read further on.
    const int remaining = argc - i - 1;
    if (option == "--png") {
      PngRequest request{0, remaining >= 2 ? argv[i + 2] : ""};
      if (remaining < 2 || !ParseSide(argv[i + 1], &request.side) || request.path.empty()) {
        *error = "--png takes a size from 1 to " + std::to_string(MaxIconSide) + " and a file";
        return std::nullopt;
      }
      arguments.pngs.push_back(request);
      // Steps over the size and the file. The option may be repeated, and the requests keep their
      // order.
      i += 2;
    } else if (option == "--ico" || option == "--x11-source") {
      std::string& path = option == "--ico" ? arguments.ico : arguments.x11Source;
      // A path already filled in marks the option as seen, which is why an empty name is refused.
      if (remaining < 1 || std::string(argv[i + 1]).empty() || !path.empty()) {
        *error = option + " takes one file, once";
        return std::nullopt;
      }
      path = argv[i + 1];
      i += 1;
    } else {
      *error = "unknown argument \"" + option + "\"";
      return std::nullopt;
    }
  }
  if (arguments.pngs.empty() && arguments.ico.empty() && arguments.x11Source.empty()) {
    *error = "nothing to write";
    return std::nullopt;
  }
  return arguments;
}
