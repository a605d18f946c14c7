#include "platform/windows/dialog_state.h"

#include <set>

#include "platform/windows/device_image.h"

namespace platform::windows {
namespace {

toolkit::DialogRegistry<Surface> dialogs;
std::map<HWND, int> scales;
std::size_t dialogCount = 0;

// The dialogs whose DestroyWindow is under way. The platform tells a thread's CBT hook of
// a window's destruction before its WM_DESTROY; a WM_NCDESTROY that someone sent or posted
// comes with no such word, and must leave a working dialog.
std::set<HWND> destroying;
HHOOK destructionHook = nullptr;

LRESULT CALLBACK NoteDestruction(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_DESTROYWND) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    if (dialogs.Find(window)) destroying.insert(window);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void ReleaseImage(Surface& surface) {
  ReleaseDeviceImage(surface.device);
  surface = Surface{};
}

int ScaleOfDialog(HWND dialog) {
  const auto found = scales.find(dialog);
  return found == scales.end() ? 1 : found->second;
}

void SetScaleOfDialog(HWND dialog, int scale) {
  if (dialogs.Find(dialog)) scales[dialog] = scale;
}

DialogState* FindDialog(HWND dialog) {
  return dialogs.Find(dialog);
}

DialogState& AddDialog(HWND dialog) {
  if (!dialogs.Find(dialog) && dialogCount++ == 0) {
    destructionHook = SetWindowsHookExA(WH_CBT, NoteDestruction, nullptr, GetCurrentThreadId());
  }
  return dialogs.Add(dialog);
}

void ForgetDestroyedDialog(HWND dialog) {
  // Without the hook there is no telling; releasing then at least leaves nothing behind.
  if (destructionHook && !destroying.contains(dialog)) return;
  DialogState* state = dialogs.Find(dialog);
  if (!state) return;
  for (auto& [control, surface] : state->surfaces) ReleaseImage(surface);
  dialogs.Forget(dialog);
  scales.erase(dialog);
  destroying.erase(dialog);
  if (--dialogCount == 0 && destructionHook) {
    UnhookWindowsHookEx(destructionHook);
    destructionHook = nullptr;
  }
}

Surface* FindSurface(HWND dialog, int controlId) {
  return dialogs.FindSurface(dialog, controlId);
}

Surface* FindSurfaceOfControl(HWND control) {
  return dialogs.FindSurfaceOfControl(control);
}

}  // namespace platform::windows
