// The drawing surface control on Windows: an owner-drawn child of the platform's STATIC
// class. Its off-screen image, of the asked-for size in logical pixels, is what the
// rasteriser draws into; the control itself covers the same part of the dialog in device
// pixels, at the dialog's scale, and shows the device image that the picture is copied
// into. When the control paints itself it asks its dialog to draw it, and the dialog's
// answer is a copy of the device image.
#include <exception>

#include "platform/api/dialog_toolkit.h"
#include "platform/raster/raster.h"
#include "platform/windows/device_image.h"
#include "platform/windows/dialog_state.h"

namespace {

constexpr DWORD DefaultSurfaceStyle = WS_CHILD | WS_VISIBLE | SS_OWNERDRAW;

// A control with a handler of its own: the handler is offered every message first.
LRESULT CALLBACK SubclassedSurfaceProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  platform::windows::Surface* surface = platform::windows::FindSurfaceOfControl(control);
  if (!surface) return DefWindowProcA(control, message, wParam, lParam);
  const WNDPROC platformProc = surface->platformProc;
  if (surface->handler) {
    if (const INT_PTR handled = surface->handler(control, message, wParam, lParam)) {
      return handled;
    }
  }
  return CallWindowProcA(platformProc, control, message, wParam, lParam);
}

// The picture: rows of 32-bit pixels, blue in the lowest byte (the layout of BI_RGB),
// which is the rasteriser's default pixel format. False if there is no memory for it.
bool MakePicture(platform::windows::Surface& surface, int width, int height) {
  try {
    surface.logicalPixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                 0);
  } catch (const std::exception&) {
    return false;
  }
  surface.pixels.pixels = surface.logicalPixels.data();
  surface.pixels.width = width;
  surface.pixels.height = height;
  surface.pixels.stride = width;
  return true;
}

}  // namespace

HWND AddDrawingSurface(HWND dialog, int controlId, const char* text, int x, int y, int width,
                       int height, DWORD style, DWORD extendedStyle, DLGPROC handler) {
  using namespace platform::windows;
  DialogState* state = FindDialog(dialog);
  if (!state || !IsWindow(dialog) || width < 1 || height < 1) return nullptr;

  Surface surface;
  surface.controlId = controlId;
  surface.place = {x, y};
  surface.handler = handler;
  if (!MakePicture(surface, width, height)) return nullptr;
  platform::raster::Image& pixels = surface.pixels;
  platform::raster::FillRect(pixels, {0, 0, pixels.width, pixels.height},
                             pixels.format.Encode(GetSysColor(COLOR_BTNFACE)));
  if (!RemakeDeviceImage(surface, ScaleOfDialog(dialog))) {
    ReleaseImage(surface);
    return nullptr;
  }

  const int scale = surface.device.scale;
  const HWND control = CreateWindowExA(
      extendedStyle, "STATIC", text ? text : "", style == 0 ? DefaultSurfaceStyle : style,
      x * scale, y * scale, surface.device.width, surface.device.height, dialog,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), GetModuleHandleA(nullptr), nullptr);
  if (!control) {
    ReleaseImage(surface);
    return nullptr;
  }
  Surface& kept = state->surfaces[control] = std::move(surface);
  if (handler) {
    kept.platformProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassedSurfaceProc)));
  }
  InvalidateRect(control, nullptr, FALSE);
  return control;
}
