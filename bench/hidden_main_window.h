// The program's main window, made and initialised by its own handler but never shown, so
// that composing a frame draws into the surface's image and its present paints nothing:
// what is measured is the drawing alone.
#pragma once

#include "app/main_window.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"
#include "platform/portable/display_setup.h"

inline void OpenHiddenMainWindow() {
  MainWindowHandle = CreateDialogWindow(0, MainWindowCaption, -1, -1, MainWindowClientWidth,
                                        MainWindowClientHeight, WS_SYSMENU, 0);
  MainWindowHandler(MainWindowHandle, WM_INITDIALOG, MainWindowHandle, 0);
}

inline void CloseMainWindow() {
  DestroyWindow(MainWindowHandle);
  MainWindowHandle = 0;
}
