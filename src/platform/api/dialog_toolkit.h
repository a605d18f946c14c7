// The dialog-window toolkit: fixed-size dialog windows, their modal run, and the drawing
// surface control whose off-screen image is copied to the screen when it is painted.
#pragma once

#include <string>

#include "platform/api/platform_types.h"

// A hidden top-level dialog window whose client area is width x height, placed at (x, y),
// or centred on the work area when both are -1. No message reaches a handler meanwhile.
// Returns 0 on failure (see platform::LastWindowCreationError).
HWND CreateDialogWindow(HWND owner, const char* caption, int x, int y, int width, int height,
                        DWORD style, DWORD extendedStyle);

// Delivers WM_INITDIALOG and WM_SIZE to the handler directly, attaches it, shows the
// window and runs the polling message loop until the window no longer exists. The result
// given to EndDialogWindow is stored in *result when result is not null.
int RunDialogModal(HWND dialog, DLGPROC handler, int* result);

// WM_CLOSE to the window, the result stored, then the window destroyed. Called again while
// that is under way, it does nothing more.
BOOL EndDialogWindow(HWND dialog, int result);

// The client area's size; 0 x 0 when there is no such window.
SIZE GetDialogClientSize(HWND dialog);

// An owner-drawn child control covering (x, y, width, height) of the dialog, with an
// off-screen image of that size, first filled with the button-face colour. A style of 0
// selects WS_CHILD | WS_VISIBLE | SS_OWNERDRAW; a null handler means it has none.
HWND AddDrawingSurface(HWND dialog, int controlId, const char* text, int x, int y, int width,
                       int height, DWORD style, DWORD extendedStyle, DLGPROC handler);

#ifndef _WIN32
// The dialog keyboard handling: Escape sends the cancel command, Enter the OK command.
// TRUE when it has taken the message.
BOOL IsDialogMessageA(HWND dialog, MSG* message);
#endif  // on Windows it is the platform's own

namespace platform {

// Why the last CreateDialogWindow failed, in one line; empty if it did not.
const std::string& LastWindowCreationError();

}  // namespace platform
