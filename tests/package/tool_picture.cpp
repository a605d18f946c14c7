/*
 * Runs a drawing tool on a scratch path, turns the PNG file it leaves there into pixels in memory,
 * and compares such pictures in words a test can print.
 */
#include "tool_picture.h"

#include "reference_frame.h"
#include "running_program.h"
#include "scratch_folder.h"

std::optional<RgbImage> ToolPicture(std::vector<std::string> command, std::string* why) {
  // Lives until the function returns, so the picture is read into memory before then.
  const ScratchFolder scratch("package-tests-picture");
  if (!scratch.Made()) {
    *why = scratch.Why();
    return std::nullopt;
  }
  const std::string path = scratch.PathOf("picture.png");
  command.push_back(path);
  std::string errors;
  std::optional<RgbImage> picture;
  const std::optional<int> status = RunToEnd(command, &errors);
  // An empty status also differs from 0, so a tool that did not end is reported here.
  if (status != 0) {
    *why = command.front() + " ended with status " +
           (status ? std::to_string(*status) : std::string("none (it did not end)")) + ": " +
           errors;
  } else if (!(picture = ReadPng(path))) {
    *why = "cannot read the PNG file that " + command.front() + " wrote";
  }
  return picture;
}

std::string ImageDifferences(const RgbImage& seen, const RgbImage& expected) {
  // Sizes come first because PictureDifferences is given only the seen picture's pixels, not its
  // width and height.
  if (seen.width != expected.width || seen.height != expected.height) {
    return std::to_string(seen.width) + " x " + std::to_string(seen.height) +
           " pixels instead of " + std::to_string(expected.width) + " x " +
           std::to_string(expected.height);
  }
  return PictureDifferences(seen.pixels, expected);
}
