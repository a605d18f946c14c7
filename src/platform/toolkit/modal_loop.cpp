/*
 * Keeps the calling thread's messages flowing, for all its windows, until the dialog is destroyed.
 */
#include "platform/toolkit/modal_loop.h"

#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"

namespace platform::toolkit {

void RunModalLoop(HWND dialog) {
  MSG message;
  while (IsWindow(dialog)) {
    if (!PeekMessageA(&message, HWND{}, 0, 0, PM_REMOVE)) {
      Sleep(1);
      continue;
    }
    // A message taken here is already dispatched; passing it on would deliver it twice.
    if (!IsDialogMessageA(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

}  // namespace platform::toolkit
