// Screens that a desktop scales through the Xft.dpi resource, and the pictures the program
// shows on them: each of its pixels a k x k block of the screen's pixels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "png_file.h"

// A screen with room for the window at every scale the tests use (1920 x 1440 at 3, with
// any window manager's frame around it).
extern const std::vector<std::string> ScreenRoomyForEveryScale;

// A resource database as a desktop sets it, with Xft.dpi among other resources.
std::string ResourcesWithDotsPerInch(const std::string& dotsPerInch);

// The picture with each pixel made a k x k block.
RgbImage ScaledUp(const RgbImage& picture, int k);

// The picture of which `shot` (width x height, row by row) shows each pixel as a k x k
// block; none, with the first block that is not of one colour in *why, if it is not such a
// picture (or its size is not a multiple of k).
std::optional<RgbImage> ScaledDown(const std::vector<platform::raster::Rgb>& shot, int width,
                                   int height, int k, std::string* why);
