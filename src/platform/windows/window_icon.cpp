#include "platform/windows/window_icon.h"

#include "platform/windows/icon_resource.h"

namespace platform::windows {
namespace {

// Shared icons are the system's to free, so nothing is kept or released here; each is
// taken at a standard size, as shared icons must be.
HICON ProgramIcon(int widthMetric, int heightMetric) {
  return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_QUORVANTEL),
                                       IMAGE_ICON, GetSystemMetrics(widthMetric),
                                       GetSystemMetrics(heightMetric), LR_SHARED));
}

}  // namespace

void GiveProgramIcon(HWND window) {
  if (const HICON large = ProgramIcon(SM_CXICON, SM_CYICON)) {
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
  }
  if (const HICON small = ProgramIcon(SM_CXSMICON, SM_CYSMICON)) {
    SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  }
}

}  // namespace platform::windows
