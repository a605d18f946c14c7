// The message box the program shows when its window cannot be made, checked on the
// platform's own user interface under wine: a window creation that the toolkit refuses, then
// the same report the program makes. A thread timer, which the box's own modal loop
// dispatches, finds the box, reads it, and presses its OK button. The findings go to
// stdout, one line each; the status is 0 only if every one holds.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/api/dialog_toolkit.h"
#include "platform/windows/failure_report.h"

namespace {

// What the watcher saw of the box.
struct ShownBox {
  bool found = false;
  std::string caption;
  std::vector<std::string> texts;  // of its static controls
  bool hasIcon = false;
};

ShownBox shown;

std::string WindowText(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

BOOL CALLBACK ReadControl(HWND control, LPARAM) {
  if (ClassOf(control) != "Static") return TRUE;
  if ((GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    // A box without an icon may keep the icon's control, hidden and empty.
    if (IsWindowVisible(control) && SendMessageA(control, STM_GETICON, 0, 0) != 0) {
      shown.hasIcon = true;
    }
  } else {
    shown.texts.push_back(WindowText(control));
  }
  return TRUE;
}

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
  // The box is a dialog of the thread's own, shown.
  if (ClassOf(window) != "#32770" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

void CALLBACK WatchForBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
  if (!box) return;
  KillTimer(nullptr, timer);
  shown.found = true;
  shown.caption = WindowText(box);
  EnumChildWindows(box, ReadControl, 0);
  // As a person would: the box's OK button.
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

int failures = 0;

void Check(bool holds, const std::string& what) {
  std::printf("%s %s\n", holds ? "ok  " : "FAIL", what.c_str());
  if (!holds) ++failures;
}

}  // namespace

int main() {
  // A client area of no pixels is refused by the toolkit before the platform is asked:
  // the one way to make creation fail here whatever the desktop.
  const HWND window = CreateDialogWindow(nullptr, "Quorvantel", -1, -1, 0, 0, WS_SYSMENU, 0);
  Check(window == nullptr, "the window was not made");
  const std::string reason = platform::LastWindowCreationError();
  Check(!reason.empty(), "the toolkit gives a reason: " + reason);

  SetTimer(nullptr, 0, 50, WatchForBox);
  const int status = platform::windows::ReportWindowCreationFailure();

  Check(status == 1, "the exit status for it is 1 (" + std::to_string(status) + ")");
  Check(shown.found, "a message box was shown");
  Check(shown.caption == "Quorvantel", "the box is captioned \"" + shown.caption + "\"");
  bool saysWhy = false;
  for (const std::string& text : shown.texts) {
    if (text.find(reason) != std::string::npos) saysWhy = true;
  }
  Check(saysWhy, "the box's text holds the reason");
  Check(shown.hasIcon, "the box shows an icon");
  std::fflush(stdout);
  return failures == 0 ? 0 : 1;
}
