// Paints a surface's collected operations into its image, so that the image holds every
// operation drawn so far; the toolkit calls it before it copies the image to the screen.
#pragma once

namespace platform::dialog {
struct Surface;
}

namespace platform::surface {

void FinishPendingDrawing(dialog::Surface& surface);

}  // namespace platform::surface
