// Showing windows and repainting them. Each window keeps the part of its client area
// that is marked for repainting, so that a repaint draws only that.
#include "platform/portable/core/painting.h"

#include "platform/api/windowing.h"
#include "platform/portable/core/window_table.h"
#include "platform/raster/rect_conversion.h"

using namespace platform::core;

namespace {

using platform::raster::PixelRect;

PixelRect ClientArea(const WindowRecord& record) {
  return {0, 0, record.rect.right - record.rect.left, record.rect.bottom - record.rect.top};
}

// Adds the part of `area` (client coordinates) within the window's client area to what is
// marked for its repaint; false if none of it is.
bool MarkPart(WindowRecord& record, const PixelRect& area) {
  const PixelRect part = platform::raster::Intersection(area, ClientArea(record));
  if (platform::raster::IsEmpty(part)) return false;
  record.updateArea.Add(part);
  return true;
}

// `area` is in the window's client coordinates; each child is marked where it lies within
// it, in its own. With `always`, a window is marked even where the area misses it.
void MarkTree(HWND window, const PixelRect& area, bool always) {
  WindowRecord* record = FindWindowRecord(window);
  if (!record) return;
  if (!MarkPart(*record, area) && !always) return;
  record->needsPaint = true;
  for (HWND child : record->children) {
    const WindowRecord* childRecord = FindWindowRecord(child);
    if (!childRecord) continue;
    const RECT place = childRecord->rect;
    MarkTree(child,
             PixelRect{area.left - place.left, area.top - place.top, area.right - place.left,
                       area.bottom - place.top},
             always);
  }
}

void MarkWholeTree(HWND window) {
  if (const WindowRecord* record = FindWindowRecord(window)) {
    MarkTree(window, ClientArea(*record), true);
  }
}

void PaintTree(HWND window) {
  const WindowRecord* record = FindWindowRecord(window);
  if (!record) return;
  const std::vector<HWND> children = record->children;
  if (record->needsPaint && IsWindowVisible(window)) SendMessageA(window, WM_PAINT, 0, 0);
  for (HWND child : children) PaintTree(child);
}

}  // namespace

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
  record->shown = true;
  if (record->native) record->native->Show();
  SendMessageA(window, WM_SHOWWINDOW, TRUE, 0);
  // Showing a top-level window activates it, and all of it has to be painted.
  SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
  MarkWholeTree(window);
  return wasVisible;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL) {
  WindowRecord* record = FindWindowRecord(window);
  if (!record) return FALSE;
  record->needsPaint = true;
  MarkPart(*record, rect ? platform::raster::PixelRectOf(*rect) : ClientArea(*record));
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  if (!IsWindow(window)) return FALSE;
  PaintTree(window);
  return TRUE;
}

namespace platform::core {

void InvalidateTree(HWND window, const raster::PixelRect& area) {
  MarkTree(window, area, false);
}

void RequestRepaint(HWND window) {
  if (WindowRecord* record = FindWindowRecord(window)) record->needsPaint = true;
}

void ValidateWindow(HWND window) {
  if (WindowRecord* record = FindWindowRecord(window)) {
    record->needsPaint = false;
    record->updateArea.Clear();
  }
}

raster::PixelArea TakeUpdateArea(HWND window) {
  WindowRecord* record = FindWindowRecord(window);
  if (!record) return {};
  raster::PixelArea area = std::move(record->updateArea);
  record->updateArea.Clear();
  record->needsPaint = false;
  return area;
}

}  // namespace platform::core
