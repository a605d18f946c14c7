// The table of live windows behind the handles. Handles are never reused, so a stale
// handle simply names no window.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/api/platform_types.h"
#include "platform/portable/display/display_backend.h"
#include "platform/raster/pixel_area.h"

namespace platform::core {

struct WindowRecord {
  HWND handle = 0;
  HWND parent = 0;
  std::vector<HWND> children;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  int controlId = 0;
  // In the parent's client coordinates (the screen's for a top-level window).
  RECT rect{};
  // A top-level window that has been shown.
  bool shown = false;
  // Marked for repainting, and the part of the client area that the repaint is to draw
  // (empty when it was asked for without one).
  bool needsPaint = false;
  raster::PixelArea updateArea;
  // WM_DESTROY has been sent.
  bool destroying = false;
  // Top-level windows only.
  std::unique_ptr<display::NativeWindow> native;
};

struct WindowRequest {
  HWND parent = 0;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  int controlId = 0;
  RECT rect{};
  std::unique_ptr<display::NativeWindow> native;
};

// 0 when the parent named is not a window or is being destroyed.
HWND AddWindow(WindowRequest request);
WindowRecord* FindWindowRecord(HWND window);
// Takes the record out of the table; the handle names no window from then on.
void RemoveWindow(HWND window);
// The top-level window that a window belongs to.
WindowRecord* TopLevelOf(HWND window);
WindowRecord* FindByNative(const display::NativeWindow& native);
// The oldest live window (parents come before their children) for which `match` holds,
// or nullptr.
WindowRecord* FindFirstWindow(const std::function<bool(const WindowRecord&)>& match);
// Forgets every window without sending a message.
void ClearWindowTable();

}  // namespace platform::core
