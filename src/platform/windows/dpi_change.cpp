#include "platform/windows/dpi_change.h"

namespace platform::windows {
namespace {

// SetDialogDpiChangeBehavior, looked up at run time: the program also runs on versions of
// Windows that lack it (and that never rescale a dialog by themselves).
using SetDialogDpiChangeBehaviorFunction = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS,
                                                         DIALOG_DPI_CHANGE_BEHAVIORS);

}  // namespace

SIZE OuterSizeForClient(HWND window, int width, int height) {
  RECT outer{};
  RECT client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  return SIZE{width + (outer.right - outer.left) - client.right,
              height + (outer.bottom - outer.top) - client.bottom};
}

void TakeOverDpiChanges(HWND dialog) {
  const HMODULE user32 = GetModuleHandleA("user32.dll");
  if (!user32) return;
  const auto setBehaviour = reinterpret_cast<SetDialogDpiChangeBehaviorFunction>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetDialogDpiChangeBehavior")));
  if (setBehaviour) setBehaviour(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

void FollowDpiChange(HWND dialog, const RECT& suggested) {
  RECT client{};
  if (!GetClientRect(dialog, &client)) return;
  // The frame is measured again once it has its new scale.
  SetWindowPos(dialog, nullptr, suggested.left, suggested.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  const SIZE outer = OuterSizeForClient(dialog, client.right, client.bottom);
  SetWindowPos(dialog, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace platform::windows
