#include "platform/surface/drawing_surface.h"

#include <cmath>

#include "platform/dialog/dialog_state.h"
#include "platform/surface/finish_drawing.h"
#include "platform/surface/paint_changes.h"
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

// Operations are collected and painted together when the frame is finished: at the
// present, when another target is selected, or when the control repaints itself. Without
// buffering every operation finishes at once and goes to the screen.
void Add(const platform::surface::DrawingOp& op) {
  platform::dialog::Surface* surface = TargetSurface();
  if (!surface) return;
  surface->pending.push_back(op);
  if (!target.buffered) PresentSurface();
}

platform::raster::Image* TargetPixels() {
  platform::dialog::Surface* surface = TargetSurface();
  return surface ? &surface->image->Pixels() : nullptr;
}

}  // namespace

namespace platform::surface {

void FinishPendingDrawing(dialog::Surface& surface) {
  if (surface.pending.empty()) return;
  // The program draws each frame whole, and every second frame of the slow phases is the
  // same as the one before: then the image already holds it, and no pixel is touched.
  // Otherwise only the pixels that differ from the last frame are written.
  if (surface.painted != surface.pending) {
    surface.image->WaitUntilWritable();
    raster::Image& pixels = surface.image->Pixels();
    if (!surface.painted || !PaintChanges(pixels, *surface.painted, surface.pending)) {
      PaintDrawingList(pixels, surface.pending);
    }
    surface.painted = std::move(surface.pending);
  }
  surface.pending.clear();
}

}  // namespace platform::surface

using platform::surface::DrawingOp;

void AttachSurface(HWND window, int controlId, bool buffered) {
  if (platform::dialog::Surface* previous = TargetSurface()) {
    platform::surface::FinishPendingDrawing(*previous);
  }
  target = Target{window, controlId, buffered, true};
  if (!TargetSurface()) target.selected = false;
}

void ClearSurface(COLORREF colour) {
  const platform::raster::Image* image = TargetPixels();
  if (!image) return;
  Add({DrawingOp::Kind::Clear,
       {0, 0, image->width, image->height},
       {},
       {},
       1,
       0,
       image->format.Encode(colour)});
}

void SetPenWidth(float width) {
  if (!TargetSurface()) return;
  penWidth = ToPixel(width) < 1 ? 1 : ToPixel(width);
}

void DrawBox(float x1, float y1, float x2, float y2, COLORREF outline, COLORREF fill) {
  const platform::raster::Image* image = TargetPixels();
  if (!image) return;
  const platform::raster::PixelRect box{ToPixel(x1), ToPixel(y1), ToPixel(x2), ToPixel(y2)};
  Add({DrawingOp::Kind::Box,
       box,
       {},
       {},
       penWidth,
       image->format.Encode(outline),
       image->format.Encode(fill)});
}

void DrawPie(float x1, float y1, float x2, float y2, float startAngle, float endAngle,
             COLORREF outline, COLORREF fill) {
  const platform::raster::Image* image = TargetPixels();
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
  Add({DrawingOp::Kind::Pie, box, radialPoint(startAngle), radialPoint(endAngle), penWidth,
       image->format.Encode(outline), image->format.Encode(fill)});
}

void PresentSurface() {
  platform::dialog::Surface* surface = TargetSurface();
  if (!surface) return;
  platform::surface::FinishPendingDrawing(*surface);
  InvalidateRect(surface->control, nullptr, FALSE);
  UpdateWindow(surface->control);
}
