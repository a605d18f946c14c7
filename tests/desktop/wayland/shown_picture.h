// Finding the program's picture on a compositor's screen and comparing it, device pixel for
// device pixel, with the frame tool's picture shown at the output's scale.
#pragma once

#include <optional>
#include <string>

#include "desktop_probe.h"
#include "png_file.h"

// The area of the screenshot that the client area covers when `picture` is shown at
// `scale`: round(640 s) x round(480 s) device pixels, placed by the dark panel's top-left
// corner, which every frame has (a run of its grey along the panel's top and left edges).
// None while no such corner is on the screen.
std::optional<ScreenRect> FindClientArea(const RgbImage& screen, const RgbImage& picture,
                                         double scale);

// Empty when the area shows `picture` at `scale` exactly; otherwise what is wrong:
// - a colour that the picture lacks (a blend of two of its colours, say);
// - at a whole scale k, a picture pixel that is not a uniform k x k block of its colour;
// - the area sampled once per picture pixel (the device pixel under each one's centre)
//   differing from the picture.
// `screen` may be a part of the screen only, whose top-left corner lies at `shotAt` on it;
// the report names places on the screen.
std::string ScaledPictureDifferences(const RgbImage& screen, const ScreenRect& area,
                                     const RgbImage& picture, double scale,
                                     const ScreenRect& shotAt = {});

// Whether ScaledPictureDifferences finds nothing wrong, told without its account: at a
// whole scale a single pass that stops at the first device pixel off, so that a look at a
// picture in motion costs little.
bool ShowsPicture(const RgbImage& screen, const ScreenRect& area, const RgbImage& picture,
                  double scale);
