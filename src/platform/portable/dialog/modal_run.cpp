// The modal run of a dialog window and its end.
#include "platform/toolkit/modal_run.h"

#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"
#include "platform/portable/dialog/dialog_state.h"

int RunDialogModal(HWND dialog, DLGPROC handler, int* result) {
  return platform::toolkit::RunModal(dialog, handler, result, platform::dialog::FindDialog);
}

BOOL EndDialogWindow(HWND dialog, int result) {
  return platform::toolkit::EndModal(dialog, result, platform::dialog::FindDialog);
}
