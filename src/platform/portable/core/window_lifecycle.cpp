// Sending messages to windows, and their destruction.
#include "platform/api/windowing.h"
#include "platform/portable/core/timers.h"
#include "platform/portable/core/window_table.h"

using namespace platform::core;

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowRecord* record = FindWindowRecord(window);
  if (!record || !record->proc) return 0;
  // The handler may destroy the window; nothing here touches the record afterwards.
  return record->proc(window, message, wParam, lParam);
}

BOOL IsWindow(HWND window) {
  return FindWindowRecord(window) != nullptr;
}

HWND GetParent(HWND window) {
  const WindowRecord* record = FindWindowRecord(window);
  return record ? record->parent : 0;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  const WindowRecord* record = FindWindowRecord(window);
  if (!record) return FALSE;
  *rect =
      RECT{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
  return TRUE;
}

BOOL DestroyWindow(HWND window) {
  WindowRecord* record = FindWindowRecord(window);
  if (!record) return FALSE;
  if (record->destroying) return TRUE;  // already on its way out
  record->destroying = true;
  // A window that is being destroyed gets no further ticks.
  KillTimersOf(window);

  SendMessageA(window, WM_DESTROY, 0, 0);
  // Looked up afresh: the handler has run in between.
  record = FindWindowRecord(window);
  if (record) {
    const std::vector<HWND> children = record->children;
    for (HWND child : children) DestroyWindow(child);
  }
  SendMessageA(window, WM_NCDESTROY, 0, 0);
  RemoveWindow(window);
  // Timers that its handler set while it was being destroyed go with it.
  KillTimersOf(window);
  return TRUE;
}
