// How a dialog window's messages are routed once its handler is attached: a few are the
// toolkit's own, the rest go to the handler and then to the default dialog handling.
#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"
#include "platform/portable/core/window_table.h"
#include "platform/portable/dialog/dialog_state.h"
#include "platform/portable/trace/event_trace.h"
#include "platform/surface/surface_host.h"

namespace platform::dialog {
namespace {

// The platform's default for dialogs: a plain close becomes a queued cancel command.
LRESULT DefaultDialogHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    return 0;
  }
  return DefWindowProcA(dialog, message, wParam, lParam);
}

// Copies a drawing surface's image to its place on the screen: in a repaint the part being
// repainted, otherwise all of it.
void CopySurfaceToScreen(HWND dialog, HWND control) {
  Surface* surface = FindSurfaceOfControl(control);
  if (!surface || !surface->image || GetParent(control) != dialog) return;
  const core::WindowRecord* top = core::TopLevelOf(dialog);
  if (!top || !top->native) return;
  surface::FinishHostedDrawing(dialog, surface->controlId);
  const raster::Image& pixels = surface->image->Pixels();
  const raster::PixelArea area = surface->repainting
                                     ? *surface->repainting
                                     : raster::PixelArea::Whole(pixels.width, pixels.height);
  const std::int64_t bytes =
      top->native->Present(*surface->image, surface->origin.x, surface->origin.y, area);
  platform::trace::Note(platform::trace::TraceEvent::ImagePresented, bytes);
}

}  // namespace

LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* state = FindDialog(dialog);
  const DLGPROC handler = state ? state->handler : nullptr;

  // Activation is the toolkit's business; the handler never sees it.
  if (message == WM_ACTIVATE) return 0;

  const LRESULT handled = handler ? handler(dialog, message, wParam, lParam) : 0;
  // The handler may have destroyed the window; from here on only handles are used.
  switch (message) {
    case WM_DRAWITEM:
      // For a drawing surface the item is its control handle (parameters are 32 bits).
      CopySurfaceToScreen(dialog, static_cast<HWND>(lParam));
      return TRUE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE && !handled) {
        EndDialogWindow(dialog, 0);
        return TRUE;
      }
      break;
    case WM_NCDESTROY:
      // Only the window's own end releases what the toolkit holds for it; a WM_NCDESTROY
      // that someone sent or posted leaves a working dialog.
      if (const core::WindowRecord* record = core::FindWindowRecord(dialog);
          record && record->destroying) {
        ForgetDialog(dialog);
      }
      return 0;
    default:
      break;
  }
  if (handled) return handled;
  return DefaultDialogHandling(dialog, message, wParam, lParam);
}

}  // namespace platform::dialog
