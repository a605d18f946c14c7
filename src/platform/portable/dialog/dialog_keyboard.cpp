// The dialog keyboard handling of the modal run: Escape and Enter become the cancel and
// OK commands of the dialog, sent at once.
#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"

namespace {

bool BelongsTo(HWND window, HWND dialog) {
  for (; window != 0; window = GetParent(window)) {
    if (window == dialog) return true;
  }
  return false;
}

}  // namespace

BOOL IsDialogMessageA(HWND dialog, MSG* message) {
  if (!BelongsTo(message->hwnd, dialog) || message->message != WM_KEYDOWN) return FALSE;
  switch (message->wParam) {
    case VK_ESCAPE:
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
      return TRUE;
    case VK_RETURN:
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
      return TRUE;
    default:
      return FALSE;
  }
}
