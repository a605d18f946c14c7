/*
 * Maps lengths, pixels and rectangles between a logical picture and the device showing it, in
 * whole-number arithmetic throughout. LogicalPixelOf goes from device to logical by pixel centres,
 * and FirstDevicePixelFrom inverts it, so the rectangle mapping covers exactly the device pixels
 * that take their values from the given logical ones. Both parts of a scale must be positive,
 * since each serves as a divisor.
 */
#include "platform/raster/scale.h"

#include <algorithm>
#include <cstdint>

namespace platform::raster {
namespace {

// The smallest whole number >= numerator / denominator, for a positive denominator and a
// numerator of either sign.
std::int64_t CeilDiv(std::int64_t numerator, std::int64_t denominator) {
  // Division truncates towards zero, which already rounds a negative quotient up, so only a
  // positive remainder adds one: 10 / 4 gives 3, and -2 / 8 gives 0.
  const std::int64_t quotient = numerator / denominator;
  return quotient + ((numerator % denominator) > 0 ? 1 : 0);
}

// The first device pixel that shows logical pixel `logical` or one after it: the smallest
// x whose centre x + 1/2 lies at or past logical * scale.
int FirstDevicePixelFrom(int logical, Scale scale, int logicalLength) {
  if (logical <= 0) return 0;
  const int deviceLength = DeviceLength(logicalLength, scale);
  // The far edge takes the whole device length, so a pixel gained by rounding up belongs to the
  // last logical one: 3 pixels at 3/2 fill 5, where the formula below would stop at 4.
  if (logical >= logicalLength) return deviceLength;
  const std::int64_t n = scale.numerator;
  const std::int64_t d = scale.denominator;
  const std::int64_t first = CeilDiv(2 * logical * n - d, 2 * d);
  return static_cast<int>(std::clamp<std::int64_t>(first, 0, deviceLength));
}

}  // namespace

int DeviceLength(int logicalLength, Scale scale) {
  const std::int64_t n = scale.numerator;
  const std::int64_t d = scale.denominator;
  return static_cast<int>((2 * logicalLength * n + d) / (2 * d));
}

int LogicalPixelOf(int device, Scale scale, int logicalLength) {
  const std::int64_t n = scale.numerator;
  const std::int64_t d = scale.denominator;
  const std::int64_t logical = (2 * static_cast<std::int64_t>(device) + 1) * d / (2 * n);
  return static_cast<int>(std::clamp<std::int64_t>(logical, 0, logicalLength - 1));
}

Scale FittingScale(int logicalWidth, int logicalHeight, int deviceWidth, int deviceHeight) {
  deviceWidth = std::max(deviceWidth, 1);
  deviceHeight = std::max(deviceHeight, 1);
  // Width-limited when deviceWidth / logicalWidth <= deviceHeight / logicalHeight.
  if (std::int64_t{deviceWidth} * logicalHeight <= std::int64_t{deviceHeight} * logicalWidth) {
    return {deviceWidth, logicalWidth};
  }
  return {deviceHeight, logicalHeight};
}

PixelRect DeviceRectOf(const PixelRect& rect, Scale scale, int logicalWidth, int logicalHeight) {
  return {FirstDevicePixelFrom(rect.left, scale, logicalWidth),
          FirstDevicePixelFrom(rect.top, scale, logicalHeight),
          FirstDevicePixelFrom(rect.right, scale, logicalWidth),
          FirstDevicePixelFrom(rect.bottom, scale, logicalHeight)};
}

PixelArea DeviceAreaOf(const PixelArea& area, Scale scale, int logicalWidth, int logicalHeight) {
  PixelArea device;
  for (const PixelRect& rect : area.rects()) {
    device.Add(DeviceRectOf(rect, scale, logicalWidth, logicalHeight));
  }
  return device;
}

int LargestFittingScale(int largest, const ScaleRoom& room) {
  // Only the picture grows with k, so the first fit found going down is the largest; a `largest`
  // below 2 skips the search and gives 1.
  for (int k = largest; k > 1; --k) {
    const std::int64_t width = std::int64_t{room.pictureWidth} * k + room.aroundWidth;
    const std::int64_t height = std::int64_t{room.pictureHeight} * k + room.aroundHeight;
    if (width <= room.availableWidth && height <= room.availableHeight) return k;
  }
  return 1;
}

}  // namespace platform::raster
