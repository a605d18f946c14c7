// The main window's event flow on Windows itself: the program's own handler, run by the
// dialog toolkit on the platform's dialog manager, message queue and timers. The scripts
// and what each run must show are the unit tests' own (tests/scenarios/); here the
// platform answers them. Nothing is timed: each run is judged by the order of what the
// handler saw and by what each event changed.
//
// Prints one line for each check and a summary; the status is 1 if any check failed.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "animation/split_animation.h"
#include "app/main_window.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/windows/dialog_state.h"
#include "scenarios/event_flow_scenarios.h"

namespace {

using scenarios::Seen;

int passed = 0;
int failed = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  std::fflush(stdout);
  ++(ok ? passed : failed);
}

// A handle that names no window any more: what the faults hand to the platform.
HWND GoneWindow() {
  static const HWND gone = [] {
    const HWND window =
        CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(window);
    return window;
  }();
  return gone;
}

// What the recorder does besides recording, for the run under way.
scenarios::Fault fault = scenarios::Fault::None;
scenarios::RunRecord run;
int depth = 0;
int drawItems = 0;
HBITMAP surfaceBitmap = nullptr;

// Waits, with patience (30 s by the clock, which a loaded machine of two cores meets
// however late the timer comes), for a tick of the window's timer to be waiting in the
// queue, and leaves it there.
bool TickBecomesPending(HWND window) {
  MSG message;
  const ULONGLONG deadline = GetTickCount64() + 30000;
  for (;;) {
    if (PeekMessageA(&message, window, WM_TIMER, WM_TIMER, PM_NOREMOVE) &&
        message.wParam == TICK_TIMER_ID) {
      return true;
    }
    if (GetTickCount64() >= deadline) return false;
    Sleep(10);
  }
}

// Where the panels stand on the screen, read back from the window.
scenarios::PanelColumns ShownPanels() {
  const HDC screen = GetDC(MainWindowHandle);
  const scenarios::PanelColumns columns = scenarios::PanelsInRow(
      640, [screen](int x) { return GetPixel(screen, x, scenarios::RowAboveTheRing); });
  ReleaseDC(MainWindowHandle, screen);
  return columns;
}

// Records every event the main window's handler is given with what it changed, then
// hands it on; for a fault it hands the platform a window that is gone.
LRESULT RecordingHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::size_t at = run.events.size();
  Seen seen;
  seen.message = message;
  seen.wParam = wParam;
  seen.lParam = lParam;
  seen.visible = IsWindowVisible(window) != FALSE;
  seen.depth = depth;
  seen.offsetBefore = SplitOffset;
  if (message == WM_DESTROY) {
    seen.surfaceWasAWindow = IsWindow(GetDlgItem(window, IDC_SURFACE)) != FALSE;
  }
  run.events.push_back(seen);
  if (message == WM_DRAWITEM) ++drawItems;
  const int drawsBefore = drawItems;
  // The platform stops a window's timers only once it is gone; the recorder starts the
  // tick timer again all the same, as the unit tests must, so both see the handler stop it.
  if (message == WM_DESTROY) SetTimer(window, TICK_TIMER_ID, TickIntervalMs, nullptr);

  HWND given = window;
  const HWND mainWindow = MainWindowHandle;
  if (message == WM_INITDIALOG && fault == scenarios::Fault::TimerRefused) given = GoneWindow();
  if (message == WM_INITDIALOG && fault == scenarios::Fault::SurfaceRefused) {
    MainWindowHandle = GoneWindow();
  }
  ++depth;
  const LRESULT result = MainWindowHandler(given, message, wParam, lParam);
  --depth;
  MainWindowHandle = mainWindow;

  Seen& done = run.events[at];
  done.offsetAfter = SplitOffset;
  done.drawsDuring = drawItems - drawsBefore;
  if (scenarios::IsTick(done)) done.shownAfter = ShownPanels();
  if (message == WM_DESTROY) done.tickTimerLeftRunning = KillTimer(window, TICK_TIMER_ID) != FALSE;
  if (message == WM_SIZE && at == 1) done.tickPendingWhileHidden = TickBecomesPending(window);
  if (message == WM_INITDIALOG) {
    const platform::windows::Surface* surface =
        platform::windows::FindSurface(MainWindowHandle, IDC_SURFACE);
    surfaceBitmap = surface ? surface->device.bitmap : nullptr;
  }
  return result;
}

scenarios::Sample ScreenSample() {
  if (!IsWindow(MainWindowHandle)) return scenarios::Sample::None;
  const HDC screen = GetDC(MainWindowHandle);
  const COLORREF colour = GetPixel(screen, 5, 5);
  ReleaseDC(MainWindowHandle, screen);
  if (colour == RGB(255, 255, 255)) return scenarios::Sample::White;
  if (colour == GetSysColor(COLOR_BTNFACE)) return scenarios::Sample::ButtonFace;
  return scenarios::Sample::Other;
}

// The steps of one run, taken one by one on a thread timer of their own, so each comes
// while the window is running and after what the steps before it posted.
std::vector<std::function<void()>> steps;
std::size_t nextStep = 0;
// Firings of the script's timer before the window is given up on: the run has failed.
constexpr int GiveUpAfterFirings = 200;  // 20 s
int firings = 0;

void CALLBACK TakeNextStep(HWND, UINT, UINT_PTR, DWORD) {
  ++firings;
  if (nextStep < steps.size()) {
    Seen mark;
    mark.message = scenarios::StepTaken;
    mark.wParam = nextStep;
    mark.sample = ScreenSample();
    run.events.push_back(mark);
    steps[nextStep++]();
  } else if (firings > GiveUpAfterFirings && IsWindow(MainWindowHandle)) {
    run.gaveUp = true;
    DestroyWindow(MainWindowHandle);
  }
}

// ProgramMain's steps with the recorder in place of the handler, and the script alongside.
void Run(std::vector<std::function<void()>> script,
         scenarios::Fault withFault = scenarios::Fault::None) {
  run = {};
  fault = withFault;
  depth = 0;
  drawItems = 0;
  surfaceBitmap = nullptr;
  steps = std::move(script);
  nextStep = 0;
  firings = 0;
  const UINT_PTR scriptTimer = SetTimer(nullptr, 0, 100, TakeNextStep);
  MainWindowHandle = CreateDialogWindow(nullptr, "Quorvantel", -1, -1, 640, 480, WS_SYSMENU, 0);
  RunDialogModal(MainWindowHandle, RecordingHandler, nullptr);
  KillTimer(nullptr, scriptTimer);
  run.imagesLeft = surfaceBitmap && GetObjectType(surfaceBitmap) != 0;
}

void Post(UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessageA(MainWindowHandle, message, wParam, lParam);
}

void PressKey(WPARAM key) {
  Post(WM_KEYDOWN, key, 1);
  Post(WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

std::function<void()> Taking(const scenarios::Step& step) {
  using scenarios::Act;
  switch (step.act) {
    case Act::Idle:
      return [] {};
    case Act::PressKey:
      return [key = step.message] { PressKey(key); };
    case Act::AltF4:
      return [] {
        constexpr LPARAM altHeld = 1 << 29;
        Post(WM_SYSKEYDOWN, VK_F4, 1 | altHeld);
        Post(WM_SYSKEYUP, VK_F4, static_cast<LPARAM>(0xC0000001u) | altHeld);
      };
    case Act::CloseBox:
      return [] { Post(WM_SYSCOMMAND, SC_CLOSE, 0); };
    case Act::Post:
      return [step] { Post(step.message, step.wParam, step.lParam); };
    case Act::Send:
      return [step] { SendMessageA(MainWindowHandle, step.message, step.wParam, step.lParam); };
  }
  return [] {};
}

// The global values as the process starts, before anything has run.
void InitialValues() {
  Check(MainWindowHandle == nullptr && SplitOffset == 0.0f && SplitDirection == 0.0f,
        "at process start the window handle is null and the split is 0, 0");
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
  // The order and the hidden window are the shared scenarios' business; here, what the two
  // direct calls carry.
  Check(
      run.events.size() >= 2 && run.events[0].message == WM_INITDIALOG &&
          run.events[0].wParam == reinterpret_cast<WPARAM>(MainWindowHandle) &&
          run.events[0].lParam == 0 && run.events[1].message == WM_SIZE &&
          run.events[1].wParam == SIZE_RESTORED && LOWORD(run.events[1].lParam) == 640 &&
          HIWORD(run.events[1].lParam) == 480,
      std::string(name) + "WM_INITDIALOG with the window and 0, then WM_SIZE restored, 640 x 480");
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

// Moved to a monitor of another scale (here: told so, as Windows tells it, since no second
// monitor can be had), the window goes where the system suggests and keeps a client area of
// 640 x 480 device pixels, the drawing surface with it.
void ScaleChange() {
  RECT before{};
  RECT client{};
  RECT outer{};
  RECT surface{};
  RECT suggested{};
  Run({[&] {
         GetWindowRect(MainWindowHandle, &before);
         // What the system suggests for 150 %: the window scaled up, a little further on.
         suggested = RECT{before.left + 30, before.top + 20,
                          before.left + 30 + (before.right - before.left) * 3 / 2,
                          before.top + 20 + (before.bottom - before.top) * 3 / 2};
         SendMessageA(MainWindowHandle, WM_DPICHANGED, MAKEWPARAM(144, 144),
                      reinterpret_cast<LPARAM>(&suggested));
         GetClientRect(MainWindowHandle, &client);
         GetWindowRect(MainWindowHandle, &outer);
         const HWND control = GetDlgItem(MainWindowHandle, IDC_SURFACE);
         if (control) GetClientRect(control, &surface);
       },
       [] { PressKey(VK_ESCAPE); }});
  const char* name = "a change of scale: ";
  Check(client.right == 640 && client.bottom == 480,
        std::string(name) + "the client area stays 640 x 480 (" + std::to_string(client.right) +
            " x " + std::to_string(client.bottom) + ")");
  Check(outer.left == suggested.left && outer.top == suggested.top,
        std::string(name) + "the window goes where the system suggests");
  Check(surface.right == 640 && surface.bottom == 480,
        std::string(name) + "the drawing surface stays 640 x 480");
}

// Every scenario of the shared table, judged by the table's own rules.
void SharedScenarios() {
  for (const scenarios::Scenario& scenario : scenarios::AllScenarios()) {
    std::vector<std::function<void()>> script;
    for (const scenarios::Step& step : scenario.steps) script.push_back(Taking(step));
    SplitOffset = scenario.startOffset;
    SplitDirection = scenario.startDirection;
    Run(std::move(script), scenario.fault);
    const std::vector<std::string> broken = scenarios::BrokenPromises(scenario, run);
    Check(broken.empty(), scenario.name);
    for (const std::string& promise : broken) std::printf("       broken: %s\n", promise.c_str());
  }
}

}  // namespace

int main() {
  InitialValues();
  OpeningAndPlacement();
  ScaleChange();
  SharedScenarios();
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
