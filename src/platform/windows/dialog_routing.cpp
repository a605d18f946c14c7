// How a dialog window's messages are routed once its handler is attached: a few are the
// toolkit's own, the rest go to the handler and then to the platform's dialog handling
// (which turns a plain WM_CLOSE into a queued cancel command, for one).
#include "platform/api/dialog_toolkit.h"
#include "platform/surface/surface_host.h"
#include "platform/windows/dialog_state.h"
#include "platform/windows/dpi_change.h"

namespace platform::windows {
namespace {

// Answers a drawing surface's request to be drawn with a copy of its whole image.
void CopySurfaceToScreen(const DRAWITEMSTRUCT& item) {
  Surface* surface = FindSurfaceOfControl(item.hwndItem);
  if (!surface || !surface->memoryDc) return;
  surface::FinishHostedDrawing(GetParent(item.hwndItem), surface->controlId);
  BitBlt(item.hDC, 0, 0, surface->pixels.width, surface->pixels.height, surface->memoryDc, 0, 0,
         SRCCOPY);
}

}  // namespace

INT_PTR CALLBACK ToolkitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* state = FindDialog(dialog);
  const DLGPROC handler = state ? state->handler : nullptr;

  // Activation is the toolkit's business; the handler never sees it. The dialog manager
  // still does its own part (keeping the keyboard focus in the dialog).
  if (message == WM_ACTIVATE) return FALSE;

  const INT_PTR handled = handler ? handler(dialog, message, wParam, lParam) : 0;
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
      // Moved to a monitor of another scale: the client area keeps its pixels.
      FollowDpiChange(dialog, *reinterpret_cast<const RECT*>(lParam));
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
