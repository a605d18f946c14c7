// The drawing-surface toolkit: draws into a drawing surface's off-screen image and puts the
// image on the screen. Coordinates are pixels of the image as single-precision values;
// each is converted by itself to the nearest whole pixel, halves going to the even one.
#pragma once

#include "platform/api/platform_types.h"

// Selects the drawing surface with that control id in that window as the target of the
// following operations. Buffered: drawing changes only the image until PresentSurface;
// otherwise every operation puts the image on the screen when it finishes. Without such
// a surface nothing is selected, and the following operations do nothing.
void AttachSurface(HWND window, int controlId, bool buffered);
// Fills the whole image with the colour.
void ClearSurface(COLORREF colour);
// The outline width of the shapes that follow, in pixels.
void SetPenWidth(float width);
// A square-cornered box over the columns x1..x2-1 and rows y1..y2-1.
void DrawBox(float x1, float y1, float x2, float y2, COLORREF outline, COLORREF fill);
// A pie of the ellipse fitting the box, swept counter-clockwise from the start angle to the
// end angle (radians, counter-clockwise on the screen from the direction of increasing x).
void DrawPie(float x1, float y1, float x2, float y2, float startAngle, float endAngle,
             COLORREF outline, COLORREF fill);
// Puts the whole image on the screen once; done when it returns.
void PresentSurface();
