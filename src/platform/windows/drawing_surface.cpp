// The drawing-surface toolkit on Windows: the operations are collected in whole pixels,
// painted into the surface's DIB section by the project's own rasteriser when the frame
// is finished, and put on the screen by the control's repaint. The frame is thus the same,
// pixel for pixel, as on every other platform the program runs on.
#include "platform/surface/drawing_surface.h"

#include <cmath>

#include "platform/surface/paint_changes.h"
#include "platform/windows/dialog_state.h"

namespace {

// The target is kept by handle and id, and looked up again for every operation, so that a
// surface destroyed in between is simply not found.
struct Target {
  HWND window = nullptr;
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

// The nearest whole pixel, halves going to the even one (the rounding mode of the run).
int ToPixel(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded > -FarOutside)) return static_cast<int>(-FarOutside);  // also NaN
  if (rounded > FarOutside) return static_cast<int>(FarOutside);
  return static_cast<int>(rounded);
}

platform::windows::Surface* TargetSurface() {
  if (!target.selected) return nullptr;
  platform::windows::Surface* surface =
      platform::windows::FindSurface(target.window, target.controlId);
  return surface && surface->memoryDc ? surface : nullptr;
}

// Operations are collected and painted together when the frame is finished: at the
// present, when another target is selected, or when the control repaints itself. Without
// buffering every operation finishes at once and goes to the screen.
void Add(const platform::surface::DrawingOp& op) {
  platform::windows::Surface* surface = TargetSurface();
  if (!surface) return;
  surface->pending.push_back(op);
  if (!target.buffered) PresentSurface();
}

const platform::raster::Image* TargetPixels() {
  platform::windows::Surface* surface = TargetSurface();
  return surface ? &surface->pixels : nullptr;
}

platform::raster::PixelRect PixelBox(float x1, float y1, float x2, float y2) {
  return {ToPixel(x1), ToPixel(y1), ToPixel(x2), ToPixel(y2)};
}

}  // namespace

namespace platform::windows {

void FinishPendingDrawing(Surface& surface) {
  if (surface.pending.empty()) return;
  // A frame the image already holds touches no pixel; otherwise only the pixels that
  // differ from the last frame are written.
  if (surface.painted != surface.pending) {
    // The platform may still be reading the image for a copy it has queued.
    GdiFlush();
    if (!surface.painted ||
        !platform::surface::PaintChanges(surface.pixels, *surface.painted, surface.pending)) {
      platform::surface::PaintDrawingList(surface.pixels, surface.pending);
    }
    surface.painted = std::move(surface.pending);
  }
  surface.pending.clear();
}

}  // namespace platform::windows

using platform::surface::DrawingOp;

void AttachSurface(HWND window, int controlId, bool buffered) {
  if (platform::windows::Surface* previous = TargetSurface()) {
    platform::windows::FinishPendingDrawing(*previous);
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
  Add({DrawingOp::Kind::Box,
       PixelBox(x1, y1, x2, y2),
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
  const platform::raster::PixelRect box = PixelBox(x1, y1, x2, y2);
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
  platform::windows::Surface* surface = TargetSurface();
  if (!surface) return;
  platform::windows::FinishPendingDrawing(*surface);
  const HWND control = GetDlgItem(target.window, target.controlId);
  InvalidateRect(control, nullptr, FALSE);
  UpdateWindow(control);
  // The frame is to be on the screen when the present returns, and to stay there through
  // the rest that may follow it. Under wine the copy waits in the window's surface until
  // the thread next waits or finds its queue empty; a wait of no time for no input makes
  // it go to the screen at once, and takes no message. On Windows the wait does nothing.
  GdiFlush();
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, 0);
}
