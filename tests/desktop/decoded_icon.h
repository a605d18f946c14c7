// The images of an icon file as icoutils decodes them, to check an icon file against the
// pictures it should hold.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Has icotool write the icon file's images into `folder` as PNG files, and picks out the
// one of each of `sides`, in that order (icotool names an image of side N ..._NxNx32.png).
// None, with the reason in *why, if icotool failed or wrote no image of one of the sides.
std::optional<std::vector<std::filesystem::path>> DecodedIconImages(
    const std::filesystem::path& iconFile, const std::filesystem::path& folder,
    const std::vector<int>& sides, std::string* why);
