// The modal run of a dialog window and its end, on the platform's own message queue.
#include "platform/dialog/dialog_toolkit.h"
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

  // The loop polls: it never waits for a message, it sleeps a millisecond when none is
  // there.
  MSG message;
  while (IsWindow(dialog)) {
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      Sleep(1);
      continue;
    }
    if (!IsDialogMessageA(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return 0;
}

BOOL EndDialogWindow(HWND dialog, int result) {
  platform::windows::DialogState* state = platform::windows::FindDialog(dialog);
  if (!state) return FALSE;
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  if ((state = platform::windows::FindDialog(dialog)) && state->result) *state->result = result;
  return DestroyWindow(dialog);
}
