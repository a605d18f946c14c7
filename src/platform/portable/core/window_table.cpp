#include "platform/portable/core/window_table.h"

#include <algorithm>
#include <map>

namespace platform::core {
namespace {

// Ordered by handle, which is creation order.
std::map<HWND, std::unique_ptr<WindowRecord>> windows;
HWND lastHandle = 0x100;

}  // namespace

HWND AddWindow(WindowRequest request) {
  // A child needs a parent that stays: one that is being destroyed has already gathered the
  // children it destroys, and a later one would outlive it.
  WindowRecord* parent = nullptr;
  if (request.parent != 0) {
    parent = FindWindowRecord(request.parent);
    if (!parent || parent->destroying) return 0;
  }
  auto record = std::make_unique<WindowRecord>();
  record->handle = ++lastHandle;
  record->parent = request.parent;
  record->proc = request.proc;
  record->style = request.style;
  record->controlId = request.controlId;
  record->rect = request.rect;
  record->native = std::move(request.native);
  if (parent) parent->children.push_back(record->handle);
  HWND handle = record->handle;
  windows.emplace(handle, std::move(record));
  return handle;
}

WindowRecord* FindWindowRecord(HWND window) {
  auto found = windows.find(window);
  return found == windows.end() ? nullptr : found->second.get();
}

void RemoveWindow(HWND window) {
  auto found = windows.find(window);
  if (found == windows.end()) return;
  if (WindowRecord* parent = FindWindowRecord(found->second->parent)) {
    std::erase(parent->children, window);
  }
  // Move the record out first: destroying a native window may call back into the table.
  std::unique_ptr<WindowRecord> record = std::move(found->second);
  windows.erase(found);
}

WindowRecord* TopLevelOf(HWND window) {
  WindowRecord* record = FindWindowRecord(window);
  while (record && record->parent != 0) record = FindWindowRecord(record->parent);
  return record;
}

WindowRecord* FindByNative(const display::NativeWindow& native) {
  return FindFirstWindow(
      [&native](const WindowRecord& record) { return record.native.get() == &native; });
}

WindowRecord* FindFirstWindow(const std::function<bool(const WindowRecord&)>& match) {
  for (auto& [handle, record] : windows) {
    if (match(*record)) return record.get();
  }
  return nullptr;
}

void ClearWindowTable() {
  // Children's records go before their parents' so that natives die child-first.
  while (!windows.empty()) {
    auto last = std::prev(windows.end());
    std::unique_ptr<WindowRecord> record = std::move(last->second);
    windows.erase(last);
  }
}

}  // namespace platform::core
