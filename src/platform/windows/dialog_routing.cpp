// How a dialog window's messages are routed once its handler is attached: a few are the
// toolkit's own, the rest go to the handler and then to the platform's dialog handling
// (which turns a plain WM_CLOSE into a queued cancel command, for one).
#include "platform/api/dialog_toolkit.h"
#include "platform/surface/surface_host.h"
#include "platform/windows/device_image.h"
#include "platform/windows/dialog_state.h"
#include "platform/windows/dpi_change.h"

namespace platform::windows {
namespace {

// Answers a drawing surface's request to be drawn with a copy of its whole device image.
// What was drawn since the last present reaches the device image too, so that the copy
// shows a finished frame; it stays marked for the next present, which shows all of it.
void CopySurfaceToScreen(const DRAWITEMSTRUCT& item) {
  Surface* surface = FindSurfaceOfControl(item.hwndItem);
  if (!surface || !surface->device.memoryDc) return;
  surface::FinishHostedDrawing(GetParent(item.hwndItem), surface->controlId);
  CopyToDeviceImage(*surface, surface->drawing.unshown);
  BitBlt(item.hDC, 0, 0, surface->device.width, surface->device.height, surface->device.memoryDc, 0,
         0, SRCCOPY);
}

// A size event as the handler sees it: the client area in logical pixels.
LPARAM LogicalSize(HWND dialog, LPARAM deviceSize) {
  const int scale = ScaleOfDialog(dialog);
  return MAKELPARAM(LOWORD(deviceSize) / scale, HIWORD(deviceSize) / scale);
}

}  // namespace

INT_PTR CALLBACK ToolkitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* state = FindDialog(dialog);
  const DLGPROC handler = state ? state->handler : nullptr;

  // Activation is the toolkit's business; the handler never sees it. The dialog manager
  // still does its own part (keeping the keyboard focus in the dialog).
  if (message == WM_ACTIVATE) return FALSE;

  const INT_PTR handled = handler
                              ? handler(dialog, message, wParam,
                                        message == WM_SIZE ? LogicalSize(dialog, lParam) : lParam)
                              : 0;
  // The handler may have destroyed the window; from here on only handles are used.
  switch (message) {
    case WM_DRAWITEM:
      CopySurfaceToScreen(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE && !handled) {
        EndDialogWindow(dialog, 0);
        return TRUE;
      }
      break;
    case WM_DPICHANGED:
      // Moved to a monitor of another scale: the window takes the new scale at once.
      FollowDpiChange(dialog, LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return TRUE;
    case WM_NCDESTROY:
      // Only the window's own end releases what the toolkit holds for it; a WM_NCDESTROY
      // that someone sent or posted leaves a working dialog.
      ForgetDestroyedDialog(dialog);
      return FALSE;
    default:
      break;
  }
  return handled;
}

}  // namespace platform::windows
