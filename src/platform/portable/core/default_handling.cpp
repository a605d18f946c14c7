// What the platform does with a message that a window's handler leaves alone.
#include "platform/api/windowing.h"
#include "platform/portable/core/painting.h"
#include "platform/portable/core/window_table.h"

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      platform::core::ValidateWindow(window);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the window, when no window manager has taken the key for itself.
      if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT) != 0) {
        const auto* top = platform::core::TopLevelOf(window);
        if (top) SendMessageA(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    default:
      return 0;
  }
}
