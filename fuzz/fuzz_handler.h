// The one handler the fuzzer gives every window it makes: it checks the rules of delivery
// as each message arrives, then runs the reactions the input chose for that message.
#pragma once

#include "platform/api/platform_types.h"

namespace fuzz {

// For dialogs (through the modal run or attached directly) and for drawing surfaces:
// nonzero when a reaction says the message is handled.
LRESULT FuzzDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// For bare windows of the message core: what the handler leaves goes to DefWindowProcA.
LRESULT FuzzWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// For timers set with a callback.
void FuzzTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

}  // namespace fuzz
