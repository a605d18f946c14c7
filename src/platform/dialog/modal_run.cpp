// The modal run of a dialog window and its end.
#include "platform/dialog/dialog_state.h"
#include "platform/dialog/dialog_toolkit.h"
#include "platform/toolkit/modal_loop.h"
#include "platform/windowing.h"

int RunDialogModal(HWND dialog, DLGPROC handler, int* result) {
  // The two direct calls come first, while the window is still hidden (or missing).
  const bool hadWindow = IsWindow(dialog);
  handler(dialog, WM_INITDIALOG, static_cast<WPARAM>(dialog), 0);
  // A handler that ended its window there is told nothing more about it.
  if (hadWindow && !IsWindow(dialog)) return -1;
  const SIZE client = GetDialogClientSize(dialog);
  handler(dialog, WM_SIZE, SIZE_RESTORED,
          MAKELPARAM(static_cast<unsigned>(client.cx), static_cast<unsigned>(client.cy)));

  platform::dialog::DialogState* state = platform::dialog::FindDialog(dialog);
  if (!state) return -1;  // no window: nothing to show and no loop to run
  state->handler = handler;
  state->result = result;
  ShowWindow(dialog, SW_SHOW);

  platform::toolkit::RunModalLoop(dialog);
  return 0;
}

BOOL EndDialogWindow(HWND dialog, int result) {
  platform::dialog::DialogState* state = platform::dialog::FindDialog(dialog);
  if (!state) return FALSE;
  // Asked again while it is under way (from the handler's WM_CLOSE, say): the first ending
  // goes on to destroy the window, with its result.
  if (state->ending) return TRUE;
  state->ending = true;
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  if ((state = platform::dialog::FindDialog(dialog)) && state->result) *state->result = result;
  DestroyWindow(dialog);
  return TRUE;
}
