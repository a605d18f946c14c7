#include "platform/surface/drawing_surface.h"

#include <cmath>

#include "platform/dialog/dialog_state.h"
#include "platform/raster/raster.h"
#include "platform/windowing.h"

namespace {

// The target is kept by handle and id, and looked up again for every operation, so that a
// surface destroyed in between is simply not found.
struct Target {
  HWND window = 0;
  int controlId = 0;
  bool buffered = true;
  bool selected = false;
};

Target target;
int penWidth = 1;

// How far out the radial points of a pie lie: far enough that their rounding to whole
// pixels tilts the pie's straight edges by a negligible amount.
constexpr double RadialDistance = 5000.0;

// Coordinates far outside any image are held within a range where pixel arithmetic
// cannot overflow; what they draw is off the image either way.
constexpr double FarOutside = 1 << 24;

int ToPixel(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded > -FarOutside)) return static_cast<int>(-FarOutside);  // also NaN
  if (rounded > FarOutside) return static_cast<int>(FarOutside);
  return static_cast<int>(rounded);
}

platform::dialog::Surface* TargetSurface() {
  if (!target.selected) return nullptr;
  platform::dialog::Surface* surface =
      platform::dialog::FindSurface(target.window, target.controlId);
  return surface && surface->image ? surface : nullptr;
}

// The image of the target, ready to be drawn into; nullptr when there is none.
platform::raster::Image* TargetImage() {
  platform::dialog::Surface* surface = TargetSurface();
  if (!surface) return nullptr;
  surface->image->WaitUntilWritable();
  return &surface->image->Pixels();
}

void FinishOperation() {
  if (!target.buffered) PresentSurface();
}

}  // namespace

void AttachSurface(HWND window, int controlId, bool buffered) {
  target = Target{window, controlId, buffered, true};
  if (!TargetSurface()) target.selected = false;
}

void ClearSurface(COLORREF colour) {
  platform::raster::Image* image = TargetImage();
  if (!image) return;
  platform::raster::FillRect(*image, {0, 0, image->width, image->height},
                             image->format.Encode(colour));
  FinishOperation();
}

void SetPenWidth(float width) {
  if (!TargetSurface()) return;
  penWidth = ToPixel(width) < 1 ? 1 : ToPixel(width);
}

void DrawBox(float x1, float y1, float x2, float y2, COLORREF outline, COLORREF fill) {
  platform::raster::Image* image = TargetImage();
  if (!image) return;
  const platform::raster::PixelRect box{ToPixel(x1), ToPixel(y1), ToPixel(x2), ToPixel(y2)};
  platform::raster::DrawBox(*image, box, penWidth, image->format.Encode(outline),
                            image->format.Encode(fill));
  FinishOperation();
}

void DrawPie(float x1, float y1, float x2, float y2, float startAngle, float endAngle,
             COLORREF outline, COLORREF fill) {
  platform::raster::Image* image = TargetImage();
  if (!image) return;
  const platform::raster::PixelRect box{ToPixel(x1), ToPixel(y1), ToPixel(x2), ToPixel(y2)};
  // The radial points are taken from a centre half a pixel right of and below the box's
  // middle, far out along each angle.
  const double centreX = (box.left + box.right + 1) / 2.0;
  const double centreY = (box.top + box.bottom + 1) / 2.0;
  auto radialPoint = [&](float angle) {
    const double a = angle;
    return platform::raster::PixelPoint{ToPixel(centreX + RadialDistance * std::cos(a)),
                                        ToPixel(centreY - RadialDistance * std::sin(a))};
  };
  platform::raster::DrawPie(*image, box, radialPoint(startAngle), radialPoint(endAngle), penWidth,
                            image->format.Encode(outline), image->format.Encode(fill));
  FinishOperation();
}

void PresentSurface() {
  platform::dialog::Surface* surface = TargetSurface();
  if (!surface) return;
  InvalidateRect(surface->control, nullptr, FALSE);
  UpdateWindow(surface->control);
}
