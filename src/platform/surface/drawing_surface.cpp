// The drawing-surface toolkit on our own platform layer: the operations are collected in
// whole pixels and painted into the surface's image when the frame is finished, and the
// control's repaint puts the image on the screen.
#include "platform/surface/drawing_surface.h"

#include "platform/dialog/dialog_state.h"
#include "platform/surface/drawing_ops.h"
#include "platform/surface/finish_drawing.h"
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

platform::dialog::Surface* TargetSurface() {
  if (!target.selected) return nullptr;
  platform::dialog::Surface* surface =
      platform::dialog::FindSurface(target.window, target.controlId);
  return surface && surface->image ? surface : nullptr;
}

// Operations are collected and painted together when the frame is finished: at the
// present, when another target is selected, or when the control repaints itself. Without
// buffering every operation finishes at once and goes to the screen.
template <typename MakeOp>
void Add(const MakeOp& make) {
  platform::dialog::Surface* surface = TargetSurface();
  if (!surface) return;
  surface->drawing.pending.push_back(make(surface->image->Pixels()));
  if (!target.buffered) PresentSurface();
}

}  // namespace

namespace platform::surface {

void FinishPendingDrawing(dialog::Surface& surface) {
  FinishCollectedDrawing(surface.drawing, surface.image->Pixels(),
                         [&surface] { surface.image->WaitUntilWritable(); });
}

}  // namespace platform::surface

void AttachSurface(HWND window, int controlId, bool buffered) {
  if (platform::dialog::Surface* previous = TargetSurface()) {
    platform::surface::FinishPendingDrawing(*previous);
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
  platform::dialog::Surface* surface = TargetSurface();
  if (!surface) return;
  platform::surface::FinishPendingDrawing(*surface);
  InvalidateRect(surface->control, nullptr, FALSE);
  UpdateWindow(surface->control);
}
