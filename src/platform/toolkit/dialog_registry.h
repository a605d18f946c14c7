// What the dialog-window toolkit keeps for each of its windows, the same on every
// platform: the attached handler, where the end result goes, whether an ending is under
// way, and the window's drawing surfaces, whatever a surface holds on that platform.
#pragma once

#include <map>

#include "platform/api/platform_types.h"
#include "platform/api/windowing.h"

namespace platform::toolkit {

template <typename Surface>
struct DialogRecord {
  DLGPROC handler = nullptr;  // attached by the modal run
  int* result = nullptr;
  bool ending = false;               // EndDialogWindow is under way
  std::map<HWND, Surface> surfaces;  // by control handle
};

template <typename Surface>
class DialogRegistry {
 public:
  using Record = DialogRecord<Surface>;

  Record* Find(HWND dialog) {
    auto found = dialogs_.find(dialog);
    return found == dialogs_.end() ? nullptr : &found->second;
  }
  Record& Add(HWND dialog) { return dialogs_[dialog]; }
  void Forget(HWND dialog) { dialogs_.erase(dialog); }
  void ForgetAll() { dialogs_.clear(); }

  // The live surface with that id in that dialog.
  Surface* FindSurface(HWND dialog, int controlId) {
    Record* record = Find(dialog);
    if (!record) return nullptr;
    for (auto& [control, surface] : record->surfaces) {
      if (surface.controlId == controlId && IsWindow(control)) return &surface;
    }
    return nullptr;
  }
  // The surface that a control is.
  Surface* FindSurfaceOfControl(HWND control) {
    Record* record = Find(GetParent(control));
    if (!record) return nullptr;
    auto found = record->surfaces.find(control);
    return found == record->surfaces.end() ? nullptr : &found->second;
  }

 private:
  std::map<HWND, Record> dialogs_;
};

}  // namespace platform::toolkit
