// The drawing-surface toolkit on Windows: the operations are collected in whole pixels,
// painted into the surface's DIB section by the project's own rasteriser when the frame
// is finished, and put on the screen by the control's repaint. The frame is thus the same,
// pixel for pixel, as on every other platform the program runs on.
#include "platform/surface/drawing_surface.h"

#include "platform/surface/drawing_ops.h"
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

platform::windows::Surface* TargetSurface() {
  if (!target.selected) return nullptr;
  platform::windows::Surface* surface =
      platform::windows::FindSurface(target.window, target.controlId);
  return surface && surface->memoryDc ? surface : nullptr;
}

// Operations are collected and painted together when the frame is finished: at the
// present, when another target is selected, or when the control repaints itself. Without
// buffering every operation finishes at once and goes to the screen.
template <typename MakeOp>
void Add(const MakeOp& make) {
  platform::windows::Surface* surface = TargetSurface();
  if (!surface) return;
  surface->drawing.pending.push_back(make(surface->pixels));
  if (!target.buffered) PresentSurface();
}

}  // namespace

namespace platform::windows {

void FinishPendingDrawing(Surface& surface) {
  // The platform may still be reading the image for a copy it has queued.
  platform::surface::FinishCollectedDrawing(surface.drawing, surface.pixels, [] { GdiFlush(); });
}

}  // namespace platform::windows

void AttachSurface(HWND window, int controlId, bool buffered) {
  if (platform::windows::Surface* previous = TargetSurface()) {
    platform::windows::FinishPendingDrawing(*previous);
  }
  target = Target{window, controlId, buffered, true};
  if (!TargetSurface()) target.selected = false;
}

void ClearSurface(COLORREF colour) {
  Add([&](const auto& image) { return platform::surface::ClearOp(image, colour); });
}

void SetPenWidth(float width) {
  if (!TargetSurface()) return;
  penWidth = platform::surface::PenWidthOf(width);
}

void DrawBox(float x1, float y1, float x2, float y2, COLORREF outline, COLORREF fill) {
  Add([&](const auto& image) {
    return platform::surface::BoxOp(image, x1, y1, x2, y2, penWidth, outline, fill);
  });
}

void DrawPie(float x1, float y1, float x2, float y2, float startAngle, float endAngle,
             COLORREF outline, COLORREF fill) {
  Add([&](const auto& image) {
    return platform::surface::PieOp(image, x1, y1, x2, y2, startAngle, endAngle, penWidth, outline,
                                    fill);
  });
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
