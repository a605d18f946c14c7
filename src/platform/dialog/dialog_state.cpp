/*
 * Keeps the state of each dialog in one map keyed by window handle. A surface is reached by
 * control id within a dialog, or from the control's own handle by way of its parent.
 */
#include "platform/dialog/dialog_state.h"

#include "platform/windowing.h"

namespace platform::dialog {
namespace {

std::map<HWND, DialogState> dialogs;

}  // namespace

DialogState* FindDialog(HWND dialog) {
  auto found = dialogs.find(dialog);
  return found == dialogs.end() ? nullptr : &found->second;
}

// Returns the existing state if the dialog is already known. The reference stays valid until that
// dialog is forgotten.
DialogState& AddDialog(HWND dialog) {
  return dialogs[dialog];
}

void ForgetDialog(HWND dialog) {
  dialogs.erase(dialog);
}

void ForgetAllDialogs() {
  dialogs.clear();
}

Surface* FindSurface(HWND dialog, int controlId) {
  DialogState* state = FindDialog(dialog);
  if (!state) return nullptr;
  for (auto& [control, surface] : state->surfaces) {
    // Entries whose control window is gone are passed over, even if the id matches.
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

}  // namespace platform::dialog
