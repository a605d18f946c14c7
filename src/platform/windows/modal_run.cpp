// The modal run of a dialog window and its end, on the platform's own message queue.
#include "platform/dialog/dialog_toolkit.h"
#include "platform/toolkit/modal_loop.h"
#include "platform/windows/dialog_state.h"

int RunDialogModal(HWND dialog, DLGPROC handler, int* result) {
  // The two direct calls come first, while the window is still hidden (or missing).
  handler(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(dialog), 0);
  const SIZE client = GetDialogClientSize(dialog);
  handler(dialog, WM_SIZE, SIZE_RESTORED,
          MAKELPARAM(static_cast<WORD>(client.cx), static_cast<WORD>(client.cy)));

  platform::windows::DialogState* state = platform::windows::FindDialog(dialog);
  if (!state || !IsWindow(dialog)) return -1;  // no window: nothing to show, no loop to run
  state->handler = handler;
  state->result = result;
  ShowWindow(dialog, SW_SHOW);

  platform::toolkit::RunModalLoop(dialog);
  return 0;
}

BOOL EndDialogWindow(HWND dialog, int result) {
  platform::windows::DialogState* state = platform::windows::FindDialog(dialog);
  if (!state) return FALSE;
  // Asked again while it is under way (from the handler's WM_CLOSE, say): the first ending
  // goes on to destroy the window, with its result.
  if (state->ending) return TRUE;
  state->ending = true;
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  if ((state = platform::windows::FindDialog(dialog)) && state->result) *state->result = result;
  return DestroyWindow(dialog);
}
