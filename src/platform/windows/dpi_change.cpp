#include "platform/windows/dpi_change.h"

#include <algorithm>
#include <vector>

#include "platform/raster/scale.h"
#include "platform/windows/device_image.h"
#include "platform/windows/dialog_state.h"
#include "platform/windows/display_scale.h"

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

int FittingScale(HWND window, int screenScale, int width, int height, const RECT& area) {
  const SIZE frame = OuterSizeForClient(window, 0, 0);
  return raster::LargestFittingScale(screenScale,
                                     raster::ScaleRoom{.pictureWidth = width,
                                                       .pictureHeight = height,
                                                       .aroundWidth = frame.cx,
                                                       .aroundHeight = frame.cy,
                                                       .availableWidth = area.right - area.left,
                                                       .availableHeight = area.bottom - area.top});
}

RECT WorkAreaAround(const RECT& rect) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoA(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return monitor.rcWork;
  }
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

void TakeOverDpiChanges(HWND dialog) {
  const HMODULE user32 = GetModuleHandleA("user32.dll");
  if (!user32) return;
  const auto setBehaviour = reinterpret_cast<SetDialogDpiChangeBehaviorFunction>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetDialogDpiChangeBehavior")));
  if (setBehaviour) setBehaviour(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

void FollowDpiChange(HWND dialog, unsigned dotsPerInch, const RECT* suggested) {
  DialogState* state = FindDialog(dialog);
  RECT client{};
  if (!state || !GetClientRect(dialog, &client)) return;
  const int previousScale = ScaleOfDialog(dialog);
  const SIZE logical{client.right / previousScale, client.bottom / previousScale};
  // The frame is measured again once it has the monitor's dots per inch, and the window
  // takes the monitor's scale where the work area there has room for it, else the largest
  // below it that fits.
  SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RECT around{};
  if (suggested) {
    around = *suggested;
  } else {
    GetWindowRect(dialog, &around);
  }
  const RECT area = WorkAreaAround(around);
  const int monitorScale = ScaleOfDpi(dotsPerInch);
  const int scale = FittingScale(dialog, monitorScale, logical.cx, logical.cy, area);
  SetScaleOfDialog(dialog, scale);
  // The pictures are copied at the new scale before any part of the window asks for them.
  // A surface whose new image cannot be made keeps the old one, and its size.
  std::vector<HWND> controls;
  for (auto& [control, surface] : state->surfaces) {
    if (surface.device.scale != scale) RemakeDeviceImage(surface, scale);
    controls.push_back(control);
  }

  // The window is moved and sized in one step: a window manager answering a move on its
  // own could otherwise undo the size that follows it (as under wine).
  const SIZE outer = OuterSizeForClient(dialog, logical.cx * scale, logical.cy * scale);
  POINT place{suggested ? suggested->left : 0, suggested ? suggested->top : 0};
  if (suggested && scale != monitorScale) {
    // The suggestion is for the window at the monitor's scale, which has no room for it:
    // the smaller window goes in its middle, kept within the work area.
    place.x = std::clamp((suggested->left + suggested->right - outer.cx) / 2, area.left,
                         std::max(area.left, area.right - outer.cx));
    place.y = std::clamp((suggested->top + suggested->bottom - outer.cy) / 2, area.top,
                         std::max(area.top, area.bottom - outer.cy));
  }
  SetWindowPos(dialog, nullptr, place.x, place.y, outer.cx, outer.cy,
               SWP_NOZORDER | SWP_NOACTIVATE | (suggested ? 0u : UINT{SWP_NOMOVE}));

  // The window's handler has seen its new size meanwhile, and may have changed anything:
  // each surface is looked up again.
  for (const HWND control : controls) {
    const Surface* surface = FindSurfaceOfControl(control);
    if (!surface) continue;
    const int surfaceScale = surface->device.scale;
    SetWindowPos(control, nullptr, surface->place.x * surfaceScale, surface->place.y * surfaceScale,
                 surface->device.width, surface->device.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // The whole picture goes to the screen again, now.
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
}

}  // namespace platform::windows
