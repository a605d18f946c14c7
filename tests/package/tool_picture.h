// Pictures that a command-line tool writes as a PNG file (the frame tool's frames, the icon
// tool's icons), read back from a scratch directory that goes with them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "png_file.h"

// Runs `command` with the path of a scratch PNG file added as its last argument, and reads
// the file it wrote; none, with the reason in *why, if the tool failed or wrote no PNG.
std::optional<RgbImage> ToolPicture(std::vector<std::string> command, std::string* why);

// Empty when the two pictures are the same; otherwise how they differ.
std::string ImageDifferences(const RgbImage& seen, const RgbImage& expected);
