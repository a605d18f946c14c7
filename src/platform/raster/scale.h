// How a picture of logical pixels is shown on a device whose pixels are smaller: each
// device pixel takes the value of the logical pixel under its centre (nearest neighbour).
// At a whole scale k that makes every logical pixel an exact k x k block; at a fractional
// one (1.5, say) the blocks differ in size by one device pixel, and still no value appears
// that the picture lacks, since nothing is blended.
//
// A scale is a ratio of whole numbers, so that every place that maps between logical and
// device pixels (the size of a buffer, what a present changes, which pixel a device pixel
// shows) computes exactly the same result.
#pragma once

#include "platform/raster/image.h"
#include "platform/raster/pixel_area.h"

namespace platform::raster {

// Device pixels per logical pixel along each axis: numerator / denominator, both >= 1.
struct Scale {
  int numerator = 1;
  int denominator = 1;

  static constexpr Scale Whole(int k) { return {k, 1}; }
  bool IsOne() const { return numerator == denominator; }
  bool IsWhole() const { return numerator % denominator == 0; }
  friend bool operator==(const Scale&, const Scale&) = default;
};

// round(logicalLength * scale), halves rounded up: how many device pixels show
// logicalLength logical pixels.
int DeviceLength(int logicalLength, Scale scale);

// The logical pixel whose value device pixel `device` shows: the one under the device
// pixel's centre, kept within [0, logicalLength) (the last device pixel can reach past the
// picture's edge when the length was rounded up). At a whole scale k it is device / k.
int LogicalPixelOf(int device, Scale scale, int logicalLength);

// The scale at which a logicalWidth x logicalHeight picture takes the most device pixels
// that still fit within deviceWidth x deviceHeight, its shape kept: the limiting length is
// filled exactly (the scale is that device length over the logical one) and the other is
// DeviceLength of it, which never passes its bound. Below 1 as well as above: a picture
// shown smaller than its logical size shows, in each device pixel, the logical pixel under
// its centre, and leaves out the others. A bound below 1 is taken as 1.
Scale FittingScale(int logicalWidth, int logicalHeight, int deviceWidth, int deviceHeight);

// The device pixels of a logicalWidth x logicalHeight picture shown at `scale` whose
// values come from within `rect`: what a change of `rect` changes on the device. The
// device rectangles of rectangles that do not overlap do not overlap either.
PixelRect DeviceRectOf(const PixelRect& rect, Scale scale, int logicalWidth, int logicalHeight);

// The same for each rectangle of an area.
PixelArea DeviceAreaOf(const PixelArea& area, Scale scale, int logicalWidth, int logicalHeight);

// What a window needs room for at a whole scale: its picture, k times larger each way,
// and what surrounds it there at any scale (the desktop's frame), within the space given.
struct ScaleRoom {
  int pictureWidth = 0;
  int pictureHeight = 0;
  int aroundWidth = 0;  // the frame's left and right together
  int aroundHeight = 0;
  int availableWidth = 0;
  int availableHeight = 0;
};

// The largest whole k from 1 to `largest` at which the picture, shown k times larger,
// fits the room with what surrounds it; 1 when none does, since the picture is shown at
// least once whole.
int LargestFittingScale(int largest, const ScaleRoom& room);

}  // namespace platform::raster
