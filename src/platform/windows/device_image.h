// The device image of a drawing surface on Windows: the surface's picture of logical
// pixels copied into device pixels by the rasteriser's scaled copy, each picture pixel an
// exact k x k block of its value, for the control's repaint to copy to the screen with
// BitBlt. Only what a present changed is copied again.
#pragma once

#include "platform/raster/pixel_area.h"
#include "platform/windows/dialog_state.h"

namespace platform::windows {

// Makes a device image for the surface's picture at `scale` and copies the whole picture
// into it, in place of the one the surface had. False, with the old one kept, if the
// platform could not make it.
bool RemakeDeviceImage(Surface& surface, int scale);

// Copies the picture's pixels within `area` into the device image.
void CopyToDeviceImage(Surface& surface, const raster::PixelArea& area);

// The device pixels that show `area` of the surface's picture.
raster::PixelArea DevicePixelsOf(const Surface& surface, const raster::PixelArea& area);

// Gives the image back to the platform.
void ReleaseDeviceImage(DeviceImage& image);

}  // namespace platform::windows
