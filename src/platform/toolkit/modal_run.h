// The modal run of a dialog window and its end, the same on every platform; each
// platform's toolkit gives the record it keeps for a dialog (see dialog_registry.h).
#pragma once

#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"
#include "platform/toolkit/modal_loop.h"

namespace platform::toolkit {

// `findRecord(dialog)` gives the toolkit's record of the dialog, or nullptr.
template <typename FindRecord>
int RunModal(HWND dialog, DLGPROC handler, int* result, FindRecord findRecord) {
  // The two direct calls come first, while the window is still hidden (or missing).
  const bool hadWindow = IsWindow(dialog);
  // (The handle goes into wParam as it is, an integer or a pointer by platform.)
  handler(dialog, WM_INITDIALOG, (WPARAM)dialog, 0);
  // A handler that ended its window there is told nothing more about it.
  if (hadWindow && !IsWindow(dialog)) return -1;
  const SIZE client = GetDialogClientSize(dialog);
  handler(dialog, WM_SIZE, SIZE_RESTORED,
          MAKELPARAM(static_cast<unsigned>(client.cx), static_cast<unsigned>(client.cy)));

  auto* record = findRecord(dialog);
  if (!record || !IsWindow(dialog)) return -1;  // no window: nothing to show, no loop to run
  record->handler = handler;
  record->result = result;
  ShowWindow(dialog, SW_SHOW);
  RunModalLoop(dialog);
  return 0;
}

template <typename FindRecord>
BOOL EndModal(HWND dialog, int result, FindRecord findRecord) {
  auto* record = findRecord(dialog);
  if (!record) return FALSE;
  // Asked again while it is under way (from the handler's WM_CLOSE, say): the first ending
  // goes on to destroy the window, with its result.
  if (record->ending) return TRUE;
  record->ending = true;
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  if ((record = findRecord(dialog)) && record->result) *record->result = result;
  DestroyWindow(dialog);
  return !IsWindow(dialog);
}

}  // namespace platform::toolkit
