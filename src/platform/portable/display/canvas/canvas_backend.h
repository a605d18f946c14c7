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
//   [x] scale: the page's device pixel ratio, whole or fractional, or where the viewport is
//       smaller than the picture the largest that fits it (docs/architecture.md, Scaling).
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
