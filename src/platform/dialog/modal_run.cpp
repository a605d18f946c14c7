// The modal run of a dialog window and its end.
#include "platform/toolkit/modal_run.h"

#include "platform/dialog/dialog_state.h"
#include "platform/dialog/dialog_toolkit.h"
#include "platform/windowing.h"

int RunDialogModal(HWND dialog, DLGPROC handler, int* result) {
  return platform::toolkit::RunModal(dialog, handler, result, platform::dialog::FindDialog);
}

BOOL EndDialogWindow(HWND dialog, int result) {
  return platform::toolkit::EndModal(dialog, result, platform::dialog::FindDialog);
}
