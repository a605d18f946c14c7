// The drawing surface control on Windows: an owner-drawn child of the platform's STATIC
// class, whose off-screen image is a 32-bit DIB section that the rasteriser writes. When
// the control paints itself it asks its dialog to draw it, and the dialog's answer is a
// copy of the image.
#include "platform/api/dialog_toolkit.h"
#include "platform/raster/raster.h"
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

// The image: top-down rows of 32-bit pixels, blue in the lowest byte (the layout of
// BI_RGB), which is the rasteriser's default pixel format.
bool MakeImage(platform::windows::Surface& surface, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  surface.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!surface.bitmap || !bits) return false;
  surface.memoryDc = CreateCompatibleDC(nullptr);
  if (!surface.memoryDc) return false;
  surface.previousBitmap = SelectObject(surface.memoryDc, surface.bitmap);
  surface.pixels.pixels = static_cast<std::uint32_t*>(bits);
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
  surface.handler = handler;
  if (!MakeImage(surface, width, height)) {
    ReleaseImage(surface);
    return nullptr;
  }
  platform::raster::Image& pixels = surface.pixels;
  platform::raster::FillRect(pixels, {0, 0, pixels.width, pixels.height},
                             pixels.format.Encode(GetSysColor(COLOR_BTNFACE)));

  const HWND control = CreateWindowExA(
      extendedStyle, "STATIC", text ? text : "", style == 0 ? DefaultSurfaceStyle : style, x, y,
      width, height, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
      GetModuleHandleA(nullptr), nullptr);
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
