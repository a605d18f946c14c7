// Showing windows and repainting them.
#include "platform/core/painting.h"

#include "platform/core/window_table.h"
#include "platform/windowing.h"

using namespace platform::core;

namespace {

// Marks the window and, through the child lists, everything below it; a handle without a record
// ends that branch.
void MarkTree(HWND window) {
  WindowRecord* record = FindWindowRecord(window);
  if (!record) return;
  record->needsPaint = true;
  for (HWND child : record->children) MarkTree(child);
}

void PaintTree(HWND window) {
  const WindowRecord* record = FindWindowRecord(window);
  if (!record) return;
  // The list is copied because a WM_PAINT handler may create or destroy windows, which can change
  // the record. A child destroyed meanwhile has no record and is skipped.
  const std::vector<HWND> children = record->children;
  if (record->needsPaint && IsWindowVisible(window)) SendMessageA(window, WM_PAINT, 0, 0);
  for (HWND child : children) PaintTree(child);
}

}  // namespace

// Walks up the parents, so one hidden ancestor hides everything below it. An unknown handle skips
// the loop and gives FALSE at the final lookup.
BOOL IsWindowVisible(HWND window) {
  for (const WindowRecord* record = FindWindowRecord(window); record;
       record = FindWindowRecord(record->parent)) {
    const bool visible = record->parent == 0 ? record->shown : (record->style & WS_VISIBLE) != 0;
    if (!visible) return FALSE;
  }
  return FindWindowRecord(window) != nullptr;
}

BOOL ShowWindow(HWND window, int command) {
  WindowRecord* record = FindWindowRecord(window);
  if (!record) return FALSE;
  const BOOL wasVisible = IsWindowVisible(window);
  if (command == SW_HIDE || record->parent != 0 || record->shown) return wasVisible;
  // Set before the messages go out, so handlers that ask IsWindowVisible already get TRUE.
  record->shown = true;
  if (record->native) record->native->Show();
  SendMessageA(window, WM_SHOWWINDOW, TRUE, 0);
  // Showing a top-level window activates it, and all of it has to be painted.
  SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
  // Looks the window up afresh, since the handlers above may have destroyed it and the record
  // pointer could be stale.
  MarkTree(window);
  return wasVisible;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  WindowRecord* record = FindWindowRecord(window);
  if (!record) return FALSE;
  record->needsPaint = true;
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  if (!IsWindow(window)) return FALSE;
  PaintTree(window);
  return TRUE;
}

namespace platform::core {

void InvalidateTree(HWND window) {
  MarkTree(window);
}

// Until this clears the mark, each UpdateWindow sends WM_PAINT to the visible window again.
void ValidateWindow(HWND window) {
  if (WindowRecord* record = FindWindowRecord(window)) record->needsPaint = false;
}

}  // namespace platform::core
