#include "platform/windows/display_scale.h"

#include <algorithm>

namespace platform::windows {
namespace {

// GetDpiForWindow, looked up at run time: the program also runs on versions of Windows
// that lack it, which have one scale for the whole system.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

GetDpiForWindowFunction GetDpiForWindowOfThisSystem() {
  const HMODULE user32 = GetModuleHandleA("user32.dll");
  if (!user32) return nullptr;
  return reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
}

}  // namespace

int ScaleOfDpi(unsigned dotsPerInch) {
  return std::max(1, static_cast<int>(dotsPerInch / UsualDpi));
}

unsigned DpiOfWindow(HWND window) {
  static const GetDpiForWindowFunction getDpiForWindow = GetDpiForWindowOfThisSystem();
  if (getDpiForWindow) {
    if (const UINT dpi = getDpiForWindow(window)) return dpi;
  }
  if (const HDC screen = GetDC(nullptr)) {
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    if (dpi > 0) return static_cast<unsigned>(dpi);
  }
  return UsualDpi;
}

}  // namespace platform::windows
