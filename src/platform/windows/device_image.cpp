#include "platform/windows/device_image.h"

#include "platform/raster/scale.h"

namespace platform::windows {
namespace {

// Both images are in the rasteriser's own format, the layout of a 32-bit BI_RGB DIB.
const raster::FormatConversion& SameFormat() {
  static const raster::FormatConversion conversion;
  return conversion;
}

// A top-down DIB section of width x height 32-bit pixels, blue in the lowest byte.
bool MakeDib(DeviceImage& image, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  image.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!image.bitmap || !bits) return false;
  image.memoryDc = CreateCompatibleDC(nullptr);
  if (!image.memoryDc) return false;
  image.previousBitmap = SelectObject(image.memoryDc, image.bitmap);
  image.buffer = raster::PixelBuffer{bits, width * 4, raster::PixelFormat{}};
  image.width = width;
  image.height = height;
  return true;
}

}  // namespace

bool RemakeDeviceImage(Surface& surface, int scale) {
  const raster::Scale deviceScale = raster::Scale::Whole(scale);
  DeviceImage image;
  image.scale = scale;
  if (!MakeDib(image, raster::DeviceLength(surface.pixels.width, deviceScale),
               raster::DeviceLength(surface.pixels.height, deviceScale))) {
    ReleaseDeviceImage(image);
    return false;
  }
  // The platform may still be reading the old image for a copy it has queued.
  GdiFlush();
  ReleaseDeviceImage(surface.device);
  surface.device = image;
  CopyToDeviceImage(surface, raster::PixelArea::Whole(surface.pixels.width, surface.pixels.height));
  return true;
}

void CopyToDeviceImage(Surface& surface, const raster::PixelArea& area) {
  if (!surface.device.memoryDc || area.empty()) return;
  // The platform may still be reading the image for a copy it has queued.
  GdiFlush();
  raster::ScaledCopyArea(surface.pixels, area, SameFormat(), surface.device.buffer,
                         raster::Scale::Whole(surface.device.scale));
}

raster::PixelArea DevicePixelsOf(const Surface& surface, const raster::PixelArea& area) {
  return raster::DeviceAreaOf(area, raster::Scale::Whole(surface.device.scale),
                              surface.pixels.width, surface.pixels.height);
}

void ReleaseDeviceImage(DeviceImage& image) {
  if (image.memoryDc) {
    SelectObject(image.memoryDc, image.previousBitmap);
    DeleteDC(image.memoryDc);
  }
  if (image.bitmap) DeleteObject(image.bitmap);
  image = DeviceImage{};
}

}  // namespace platform::windows
