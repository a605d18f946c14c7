// The drawing-surface toolkit: the operations are collected in whole pixels and painted
// into the surface's image when the frame is finished (see collected_drawing.h), and the
// control's repaint puts the image on the screen. The surfaces themselves are kept by the
// platform's dialog toolkit (surface_host.h).
#include "platform/api/drawing_surface.h"

#include "platform/surface/drawing_ops.h"
#include "platform/surface/surface_host.h"

namespace {

using platform::surface::FindHostedSurface;
using platform::surface::HostedSurface;

// The target is kept by handle and id, and looked up again for every operation, so that a
// surface destroyed in between is simply not found.
struct Target {
  HWND window{};
  int controlId = 0;
  bool buffered = true;
  bool selected = false;
};

Target target;
int penWidth = 1;

std::optional<HostedSurface> TargetSurface() {
  if (!target.selected) return std::nullopt;
  return FindHostedSurface(target.window, target.controlId);
}

// Operations are collected and painted together when the frame is finished: at the
// present, when another target is selected, or when the control repaints itself. Without
// buffering every operation finishes at once and goes to the screen.
template <typename MakeOp>
void Add(const MakeOp& make) {
  const std::optional<HostedSurface> surface = TargetSurface();
  if (!surface) return;
  surface->drawing->pending.push_back(make(*surface->pixels));
  if (!target.buffered) PresentSurface();
}

}  // namespace

void AttachSurface(HWND window, int controlId, bool buffered) {
  if (TargetSurface()) platform::surface::FinishHostedDrawing(target.window, target.controlId);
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
  if (!TargetSurface()) return;
  platform::surface::FinishHostedDrawing(target.window, target.controlId);
  platform::surface::RepaintHostedSurface(target.window, target.controlId);
}
