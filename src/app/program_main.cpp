#include "app/main_window.h"
#include "platform/api/dialog_toolkit.h"

HWND MainWindowHandle = 0;

int ProgramMain() {
  // x and y of -1: centred on the work area.
  MainWindowHandle = CreateDialogWindow(0, MainWindowCaption, -1, -1, MainWindowClientWidth,
                                        MainWindowClientHeight, WS_SYSMENU, 0);
  // Returns only once the window no longer exists; the end result is never looked at.
  RunDialogModal(MainWindowHandle, MainWindowHandler, nullptr);
  return 0;
}
