// The display backend for a web page: the window is the page's canvas, drawn with the
// canvas's 2D context, and its keys are the canvas's key events.
//
// The page hands the module its canvas as Module.canvas, and may give it two hooks:
// Module.onCanvasPresent(time, began, rects), called after every present (an empty one
// too) with the moment it changed the canvas, the moment the program took up the work that
// made it (its last look at the clock, which for a tick is the reading that took the
// tick), both on performance.now()'s scale, and the rectangles put, as [left, top, right,
// bottom] in the program's pixels; and Module.onCanvasClosed(), called when the window
// goes.
//
// What it honours of the display contract, and what it cannot:
//   [x] scale: the page's device pixel ratio r, as Scale{round(120 r), 120}, which may be
//       fractional as well as whole (1.25 and 1.5 are common; a whole r keeps the exact
//       k x k blocks of the contract). The canvas is 640 x 480 CSS pixels with a backing
//       store of round(640 r) x round(480 r), each device pixel showing the program's pixel
//       under its centre. Where the viewport holds less than 640 x 480 CSS pixels (a small
//       window, a phone), the backing store is instead the largest whole picture that fits
//       in the viewport's device pixels (raster::FittingScale), shown in as many CSS pixels
//       as it has device pixels, the same way: nothing blended, every device pixel one of
//       the picture's. A change of r (zoom, another monitor) or of the viewport is taken
//       at the next poll, or at once during a rest, and the picture put again whole.
//   [x] visible from Show (the canvas is hidden until then), showing what was presented.
//   [ ] placement: the page centres the canvas in the viewport itself; requests are ignored.
//   [ ] the frame: none, the page has no frame around the canvas (Frame() reads all zero).
//   [x] focus: the canvas takes the keyboard focus at Show; its focus and blur events.
//   [ ] exposures: none; the canvas keeps its pixels itself.
//   [ ] the close box: closing the tab ends the page with the program in it.
#pragma once

#include <memory>
#include <string>

#include "platform/portable/display/display_backend.h"

namespace platform::display {

// A backend on the page's canvas; nullptr when the page gave none or it has no 2D
// context, with *error set to one line that says so.
std::unique_ptr<DisplayBackend> OpenCanvasBackend(std::string* error);

}  // namespace platform::display
