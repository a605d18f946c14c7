// The frame: on white, a dark panel in the second quarter of the width and a light panel
// in the third, each half the height tall and centred vertically, each carrying half of a
// RingGrey ring centred on the middle of its inner edge. The dark half moves left and the
// light half right by SplitOffset pixels.
#include "frame/compose_frame.h"

#include "animation/split_animation.h"
#include "app/main_window.h"
#include "frame/frame_geometry.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/api/drawing_surface.h"

namespace {

// A pie of radius r around (centreX, centreY), from `start` counter-clockwise to `end`.
void DrawHalfDisc(double centreX, double centreY, int r, float start, float end, COLORREF colour) {
  DrawPie(static_cast<float>(centreX - r), static_cast<float>(centreY - r),
          static_cast<float>(centreX + r), static_cast<float>(centreY + r), start, end, colour,
          colour);
}

}  // namespace

void ComposeFrame() {
  const SIZE client = GetDialogClientSize(MainWindowHandle);
  const int W = client.cx;
  const int H = client.cy;
  const float p = SplitOffset;

  // Each derived value is stored as single precision; for every client size and offset
  // they are multiples of 0.25 and exact.
  const float PanelWidth = static_cast<float>(W / 4.0);  // X
  const float HalfHeight = static_cast<float>(H / 2.0);  // Y
  const float DarkPanelLeft = static_cast<float>(static_cast<double>(PanelWidth) - p);
  const float PanelTop = static_cast<float>(HalfHeight / 2.0);
  const double X = PanelWidth;
  const double Y = HalfHeight;
  const double centreY = H / 2.0;

  AttachSurface(MainWindowHandle, IDC_SURFACE, true);
  ClearSurface(FrameBackground);
  SetPenWidth(FramePenWidth);

  // The dark half: its panel, then the left halves of the outer and the inner disc,
  // centred on the panel's right edge.
  const double darkRight = X + DarkPanelLeft;
  DrawBox(DarkPanelLeft, PanelTop, static_cast<float>(darkRight), static_cast<float>(Y + PanelTop),
          DarkGrey, DarkGrey);
  DrawHalfDisc(darkRight, centreY, OuterRingRadius, ArcAngleUp(), ArcAngleDown(), RingGrey);
  DrawHalfDisc(darkRight, centreY, InnerRingRadius, ArcAngleUp(), ArcAngleDown(), DarkGrey);

  // The light half, drawn over whatever of the dark half reaches past the centre line:
  // its panel, then the right halves of the discs, centred on the panel's left edge.
  const float LightPanelLeft = static_cast<float>(X + DarkPanelLeft + 2.0 * p);
  DrawBox(LightPanelLeft, PanelTop, static_cast<float>(X + LightPanelLeft),
          static_cast<float>(Y + PanelTop), LightGrey, LightGrey);
  DrawHalfDisc(LightPanelLeft, centreY, OuterRingRadius, ArcAngleDown(), ArcAngleUp(), RingGrey);
  DrawHalfDisc(LightPanelLeft, centreY, InnerRingRadius, ArcAngleDown(), ArcAngleUp(), LightGrey);

  PresentSurface();
}
