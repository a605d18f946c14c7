// Making a dialog window: a hidden top-level window whose client area has the asked-for
// size, its outer size measured from the frame the desktop adds, centred on the work area
// (again, once the desktop has told the real frame).
#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"
#include "platform/portable/core/current_display.h"
#include "platform/portable/core/window_table.h"
#include "platform/portable/dialog/dialog_state.h"
#include "platform/toolkit/dialog_placement.h"

namespace platform {
namespace {

std::string lastCreationError;

}  // namespace

const std::string& LastWindowCreationError() {
  return lastCreationError;
}

}  // namespace platform

HWND CreateDialogWindow(HWND, const char* caption, int x, int y, int width, int height, DWORD style,
                        DWORD) {
  using namespace platform;
  lastCreationError.clear();
  display::DisplayBackend* display = CurrentDisplay();
  if (!display) {
    lastCreationError = "no display to open the window on";
    return 0;
  }
  if (width < 1 || height < 1) {
    lastCreationError = "a window needs a client area of at least one pixel";
    return 0;
  }
  std::unique_ptr<display::NativeWindow> native =
      display->CreateTopLevel(caption ? caption : "", width, height, &lastCreationError);
  if (!native) {
    if (lastCreationError.empty()) lastCreationError = "the window could not be created";
    return 0;
  }

  // The frame as far as the desktop has told it yet; the window is placed again for the
  // real one once that is known.
  const display::FrameExtents frame = native->Frame();
  if (x == -1 && y == -1) {
    const raster::PixelRect area = display->PrimaryWorkArea();
    const display::FramePlacement centred = [area, width,
                                             height](const display::FrameExtents& around) {
      return raster::PixelPoint{
          toolkit::CentredStart(area.left, area.right, width + around.left + around.right),
          toolkit::CentredStart(area.top, area.bottom, height + around.top + around.bottom)};
    };
    const raster::PixelPoint start = centred(frame);
    x = start.x;
    y = start.y;
    native->PlaceFrame(centred);
  } else {
    native->MoveFrameTo(x, y);
  }

  core::WindowRequest request;
  request.proc = dialog::DialogWindowProc;
  request.style = (style | toolkit::DialogTemplateStyle) & ~WS_VISIBLE;
  request.rect =
      RECT{x + frame.left, y + frame.top, x + frame.left + width, y + frame.top + height};
  request.native = std::move(native);
  const HWND window = core::AddWindow(std::move(request));
  dialog::AddDialog(window);
  return window;
}

SIZE GetDialogClientSize(HWND dialog) {
  RECT client{};
  if (!GetClientRect(dialog, &client)) return SIZE{0, 0};
  return SIZE{client.right, client.bottom};
}
