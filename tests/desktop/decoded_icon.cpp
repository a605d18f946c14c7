/*
 * Has icotool unpack an icon file into a folder, by way of RunForOutput, then finds one PNG for
 * each wanted side by how its name ends. The first side without a match ends the search with a
 * reason in *why.
 */
#include "decoded_icon.h"

#include "command_output.h"

namespace fs = std::filesystem;

std::optional<std::vector<fs::path>> DecodedIconImages(const fs::path& iconFile,
                                                       const fs::path& folder,
                                                       const std::vector<int>& sides,
                                                       std::string* why) {
  std::error_code failed;
  fs::create_directories(folder, failed);
  const std::optional<CommandOutput> decoding =
      RunForOutput({"icotool", "-x", "-o", folder.string(), iconFile.string()}, why);
  if (!decoding) return std::nullopt;
  if (decoding->status != 0) {
    *why = "icotool -x failed: " + decoding->output + decoding->errors;
    return std::nullopt;
  }
  std::vector<fs::path> images;
  for (int side : sides) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const std::string ending = "_" + size + "x32.png";
    fs::path image;
    // A folder that cannot be opened sets the error code and yields no entries, so it is reported
    // as a missing image. For side 16 the name has to end in _16x16x32.png.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, failed)) {
      if (entry.path().filename().string().ends_with(ending)) image = entry.path();
    }
    if (image.empty()) {
      *why = "no " + size + " image in " + iconFile.string();
      return std::nullopt;
    }
    images.push_back(image);
  }
  return images;
}
