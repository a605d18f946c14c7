// The modal run of a dialog window and its end, on the platform's own message queue.
#include "platform/toolkit/modal_run.h"

#include "platform/api/dialog_toolkit.h"
#include "platform/windows/dialog_state.h"

int RunDialogModal(HWND dialog, DLGPROC handler, int* result) {
  return platform::toolkit::RunModal(dialog, handler, result, platform::windows::FindDialog);
}

BOOL EndDialogWindow(HWND dialog, int result) {
  return platform::toolkit::EndModal(dialog, result, platform::windows::FindDialog);
}
