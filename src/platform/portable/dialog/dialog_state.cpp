/*
 * Holds the one registry of dialogs and their surfaces, reached from elsewhere only through these
 * forwarding functions, so that window procedures, surface controls and the modal run share the
 * same records.
 */
#include "platform/portable/dialog/dialog_state.h"

namespace platform::dialog {
namespace {

toolkit::DialogRegistry<Surface> dialogs;

}  // namespace

DialogState* FindDialog(HWND dialog) {
  return dialogs.Find(dialog);
}

DialogState& AddDialog(HWND dialog) {
  return dialogs.Add(dialog);
}

void ForgetDialog(HWND dialog) {
  dialogs.Forget(dialog);
}

void ForgetAllDialogs() {
  dialogs.ForgetAll();
}

Surface* FindSurface(HWND dialog, int controlId) {
  return dialogs.FindSurface(dialog, controlId);
}

Surface* FindSurfaceOfControl(HWND control) {
  return dialogs.FindSurfaceOfControl(control);
}

}  // namespace platform::dialog
