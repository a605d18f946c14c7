#include "animation/split_animation.h"
#include "app/main_window.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"

LRESULT MainWindowHandler(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    const SIZE client = GetDialogClientSize(MainWindowHandle);
    AddDrawingSurface(MainWindowHandle, IDC_SURFACE, "", 0, 0, client.cx, client.cy, 0, 0, nullptr);
    SetTimer(window, TICK_TIMER_ID, TickIntervalMs, nullptr);
  } else if (message == WM_TIMER) {
    if (wParam == TICK_TIMER_ID) AnimationTick();
  } else if (message == WM_DESTROY) {
    KillTimer(window, TICK_TIMER_ID);
  } else if (message == WM_COMMAND) {
    // The command identifier alone decides: a cancel from any sender, with any
    // notification code, ends the window.
    if (LOWORD(wParam) == IDCANCEL) EndDialogWindow(window, 0);
  }
  return 0;
}
