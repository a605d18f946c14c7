// Comparing what the window shows with the picture the frame tool draws.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop_probe.h"
#include "png_file.h"

// The frame tool's picture for the split offset, from a scratch directory it leaves
// behind no trace of; none, with the reason in *why, if the tool failed.
std::optional<RgbImage> FrameToolPicture(const std::string& offset, std::string* why);

// The window's client area once the program has drawn into it: until then the server
// shows the window's background colour. A picture still on its way to the screen shows only
// part of itself, so the drawn picture is the first that two looks running agree on. None
// if that never came.
std::optional<std::vector<platform::raster::Rgb>> FirstDrawnPicture(
    const DesktopProbe& probe, WindowId window, platform::raster::Rgb background);
// The same, with the client area read by `look` (at the precision of a deeper screen, say).
std::optional<std::vector<platform::raster::Rgb>> FirstDrawnPicture(
    const DesktopProbe& probe,
    const std::function<std::optional<std::vector<platform::raster::Rgb>>()>& look,
    platform::raster::Rgb background);

// Empty when the pictures are the same; otherwise how many pixels differ and the first few.
std::string PictureDifferences(const std::vector<platform::raster::Rgb>& shown,
                               const RgbImage& expected);

// Starts the program on the private desktop and checks, with the test's assertions, that
// the first picture it draws is the frame tool's picture for the split offset 0, pixel for
// pixel and at the same size.
void CheckFirstDrawnPictureIsTheFrameOfOffsetZero();
