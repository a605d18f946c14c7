// The main window's event flow on Windows itself: the program's own handler, run by the
// dialog toolkit on the platform's dialog manager, message queue and timers, with a script
// of keys and messages posted to the window. The same scripts run on the project's own
// message core in the unit tests; here the platform answers them. Nothing is timed: each
// script is checked by the order of what the handler saw.
//
// Prints one line for each check and a summary; the status is 1 if any check failed.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "animation/split_animation.h"
#include "app/main_window.h"
#include "platform/dialog/dialog_toolkit.h"

namespace {

// A script step the handler itself never sees: it marks where in the log a step was taken.
constexpr UINT ScriptStepMark = WM_APP + 1;

struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool visible;
};

std::vector<Seen> events;

LRESULT RecordingHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  events.push_back({window, message, wParam, lParam, IsWindowVisible(window) != FALSE});
  return MainWindowHandler(window, message, wParam, lParam);
}

// The steps of one run, taken one by one on a thread timer of their own, so each comes
// while the window is running and after what the steps before it posted.
std::vector<std::function<void()>> steps;
std::size_t nextStep = 0;
// Firings of the script's timer before the window is given up on: the run has failed.
constexpr int GiveUpAfterFirings = 200;  // 20 s
int firings = 0;
bool gaveUp = false;

void CALLBACK TakeNextStep(HWND, UINT, UINT_PTR, DWORD) {
  ++firings;
  if (nextStep < steps.size()) {
    events.push_back({MainWindowHandle, ScriptStepMark, nextStep, 0, false});
    steps[nextStep++]();
  } else if (firings > GiveUpAfterFirings && IsWindow(MainWindowHandle)) {
    gaveUp = true;
    DestroyWindow(MainWindowHandle);
  }
}

// ProgramMain's steps with the recorder in place of the handler, and the script alongside.
void Run(std::vector<std::function<void()>> script) {
  events.clear();
  steps = std::move(script);
  nextStep = 0;
  firings = 0;
  gaveUp = false;
  const UINT_PTR scriptTimer = SetTimer(nullptr, 0, 100, TakeNextStep);
  MainWindowHandle = CreateDialogWindow(nullptr, "Quorvantel", -1, -1, 640, 480, WS_SYSMENU, 0);
  RunDialogModal(MainWindowHandle, RecordingHandler, nullptr);
  KillTimer(nullptr, scriptTimer);
}

void Post(UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessageA(MainWindowHandle, message, wParam, lParam);
}

void PressKey(WPARAM key) {
  Post(WM_KEYDOWN, key, 1);
  Post(WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

// Where in the log the first event with that message is; the size of the log if none.
std::size_t IndexOf(UINT message, std::size_t from = 0) {
  for (std::size_t at = from; at < events.size(); ++at) {
    if (events[at].message == message) return at;
  }
  return events.size();
}

int passed = 0;
int failed = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  ++(ok ? passed : failed);
}

bool IsTick(const Seen& e) {
  return e.message == WM_TIMER && e.wParam == TICK_TIMER_ID;
}

void OpeningAndPlacement() {
  RECT client{};
  RECT outer{};
  RECT area{};
  RECT surface{};
  bool surfaceFound = false;
  Run({[&] {
         GetClientRect(MainWindowHandle, &client);
         GetWindowRect(MainWindowHandle, &outer);
         SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
         const HWND control = GetDlgItem(MainWindowHandle, IDC_SURFACE);
         surfaceFound = control && GetWindowRect(control, &surface);
         MapWindowPoints(nullptr, MainWindowHandle, reinterpret_cast<POINT*>(&surface), 2);
       },
       [] { PressKey(VK_ESCAPE); }});
  const char* name = "opening: ";
  Check(events.size() >= 2 && events[0].message == WM_INITDIALOG &&
            events[0].wParam == reinterpret_cast<WPARAM>(MainWindowHandle) &&
            events[0].lParam == 0 && !events[0].visible,
        std::string(name) + "WM_INITDIALOG first, with the window and 0, while hidden");
  Check(events.size() >= 2 && events[1].message == WM_SIZE && events[1].wParam == SIZE_RESTORED &&
            LOWORD(events[1].lParam) == 640 && HIWORD(events[1].lParam) == 480 &&
            !events[1].visible,
        std::string(name) + "WM_SIZE second, restored, 640 x 480, while hidden");
  std::size_t firstTick = events.size();
  for (std::size_t at = 0; at < events.size(); ++at) {
    if (IsTick(events[at])) {
      firstTick = at;
      break;
    }
  }
  Check(firstTick < events.size() && events[firstTick].visible,
        std::string(name) + "the first tick comes once the window is shown");
  Check(IndexOf(WM_ACTIVATE) == events.size(),
        std::string(name) + "the handler never sees WM_ACTIVATE");
  Check(client.right == 640 && client.bottom == 480,
        std::string(name) + "the client area is 640 x 480 (" + std::to_string(client.right) +
            " x " + std::to_string(client.bottom) + ")");
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  Check(2 * outer.left <= area.left + area.right - width &&
            2 * outer.left > area.left + area.right - width - 2 &&
            2 * outer.top <= area.top + area.bottom - height &&
            2 * outer.top > area.top + area.bottom - height - 2,
        std::string(name) + "the window is centred on the work area");
  Check(surfaceFound && surface.left == 0 && surface.top == 0 && surface.right == 640 &&
            surface.bottom == 480,
        std::string(name) + "the drawing surface covers the client area");
}

struct Ending {
  const char* name;
  std::function<void()> act;
  bool closes;
};

// Each way of ending is taken once the animation runs; a last Escape ends the run of the
// ways that must not end it. Where the window's destruction comes tells which did.
void WaysOfEnding() {
  const std::vector<Ending> endings = {
      {"Escape", [] { PressKey(VK_ESCAPE); }, true},
      {"Enter", [] { PressKey(VK_RETURN); }, false},
      {"the system close command", [] { Post(WM_SYSCOMMAND, SC_CLOSE, 0); }, true},
      {"a cancel command with other high bits and a sender",
       [] { Post(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0xBEEF), 0x1234); }, true},
      {"an OK command", [] { Post(WM_COMMAND, IDOK, 0); }, false},
      {"a plain WM_CLOSE", [] { Post(WM_CLOSE, 0, 0); }, true},
      {"a tick of another timer", [] { Post(WM_TIMER, 0x10001, 0); }, false},
  };
  for (const Ending& ending : endings) {
    SplitOffset = 1.0f;  // past the opening rest
    SplitDirection = 1.0f;
    Run({[] {}, ending.act, [] {}, [] {}, [] { PressKey(VK_ESCAPE); }});
    const std::size_t acted = IndexOf(ScriptStepMark, IndexOf(ScriptStepMark) + 1);
    const std::size_t lastEscape = [&] {
      std::size_t at = acted;
      for (int step = 0; step < 3; ++step) at = IndexOf(ScriptStepMark, at + 1);
      return at;
    }();
    const std::size_t destroyed = IndexOf(WM_DESTROY);
    const bool endedByIt = acted < destroyed && destroyed < lastEscape;
    const bool endedLater = lastEscape < destroyed && destroyed < events.size();
    Check(!gaveUp && (ending.closes ? endedByIt : endedLater),
          std::string(ending.name) + (ending.closes ? " ends the window" : " does not end it"));
  }
}

// A plain close message is turned into a queued cancel; ending the window sends another
// close, whose queued cancel is never handled, and no tick comes once it is destroyed.
void DestructionOrder() {
  SplitOffset = 1.0f;
  SplitDirection = 1.0f;
  Run({[] {}, [] { Post(WM_CLOSE, 0, 0); }});
  std::vector<UINT> tail;
  bool tickAfterDestroy = false;
  bool destroyed = false;
  for (const Seen& e : events) {
    if (e.message == WM_DESTROY) destroyed = true;
    if (destroyed && e.message == WM_TIMER) tickAfterDestroy = true;
    if (e.message == WM_CLOSE || e.message == WM_DESTROY || e.message == WM_NCDESTROY ||
        (e.message == WM_COMMAND && LOWORD(e.wParam) == IDCANCEL)) {
      tail.push_back(e.message);
    }
  }
  Check(!gaveUp &&
            tail == std::vector<UINT>{WM_CLOSE, WM_COMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY},
        "a plain WM_CLOSE: close, cancel, close, destroy, final destroy, in that order");
  Check(!events.empty() && events.back().message == WM_NCDESTROY,
        "WM_NCDESTROY is the last event the handler sees");
  Check(destroyed && !tickAfterDestroy, "no tick after WM_DESTROY");
}

}  // namespace

int main() {
  OpeningAndPlacement();
  WaysOfEnding();
  DestructionOrder();
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
