#include "platform/windows/dialog_state.h"

namespace platform::windows {
namespace {

toolkit::DialogRegistry<Surface> dialogs;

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
  return dialogs.Find(dialog);
}

DialogState& AddDialog(HWND dialog) {
  return dialogs.Add(dialog);
}

void ForgetDialog(HWND dialog) {
  DialogState* state = dialogs.Find(dialog);
  if (!state) return;
  for (auto& [control, surface] : state->surfaces) ReleaseImage(surface);
  dialogs.Forget(dialog);
}

Surface* FindSurface(HWND dialog, int controlId) {
  return dialogs.FindSurface(dialog, controlId);
}

Surface* FindSurfaceOfControl(HWND control) {
  return dialogs.FindSurfaceOfControl(control);
}

}  // namespace platform::windows
