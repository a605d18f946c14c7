#include "platform/windows/dialog_state.h"

namespace platform::windows {
namespace {

std::map<HWND, DialogState> dialogs;

}  // namespace

void ReleaseImage(Surface& surface) {
  if (surface.memoryDc) {
    SelectObject(surface.memoryDc, surface.previousBitmap);
    DeleteDC(surface.memoryDc);
  }
  if (surface.bitmap) DeleteObject(surface.bitmap);
  surface = Surface{};
}

DialogState* FindDialog(HWND dialog) {
  auto found = dialogs.find(dialog);
  return found == dialogs.end() ? nullptr : &found->second;
}

DialogState& AddDialog(HWND dialog) {
  return dialogs[dialog];
}

void ForgetDialog(HWND dialog) {
  auto found = dialogs.find(dialog);
  if (found == dialogs.end()) return;
  for (auto& [control, surface] : found->second.surfaces) ReleaseImage(surface);
  dialogs.erase(found);
}

Surface* FindSurface(HWND dialog, int controlId) {
  DialogState* state = FindDialog(dialog);
  if (!state) return nullptr;
  for (auto& [control, surface] : state->surfaces) {
    if (surface.controlId == controlId && IsWindow(control)) return &surface;
  }
  return nullptr;
}

Surface* FindSurfaceOfControl(HWND control) {
  DialogState* state = FindDialog(GetParent(control));
  if (!state) return nullptr;
  auto found = state->surfaces.find(control);
  return found == state->surfaces.end() ? nullptr : &found->second;
}

}  // namespace platform::windows
