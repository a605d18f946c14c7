// One frame composed and copied to the program's window on the X11 display named by
// $DISPLAY: with shared memory when the server offers it, with the plain copy over the
// connection when it does not (run it on a server started with -extension MIT-SHM).
// Each frame waits, before drawing, until the server has read the one before, so the
// time per frame includes the server's copy. Then what one empty poll of the idle loop
// costs in CPU time, beside a bare sleep of 1 ms: the floor that polling cannot go below.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>

#include "animation/split_animation.h"
#include "frame/compose_frame.h"
#include "hidden_main_window.h"
#include "platform/display/x11/x11_backend.h"
#include "platform/surface/drawing_surface.h"
#include "ratio_lines.h"

namespace {

void BM_ComposeAndPresent(benchmark::State& state) {
  platform::UseDisplayBackend(platform::display::MakeX11Backend());
  OpenHiddenMainWindow();
  if (MainWindowHandle == 0) {
    state.SkipWithError(platform::LastWindowCreationError().c_str());
    platform::ShutDownPlatform();
    return;
  }
  ShowWindow(MainWindowHandle, SW_SHOW);
  // Each frame follows the one of the tick before, as the halves move apart.
  int tick = 0;
  for (auto _ : state) {
    SplitOffset = static_cast<float>(1 + tick++ % 100);
    ComposeFrame();
  }
  state.SetItemsProcessed(state.iterations());
  CloseMainWindow();
  platform::ShutDownPlatform();
}
BENCHMARK(BM_ComposeAndPresent)->UseRealTime();

// Filling the window's image with one colour (it alternates, so every pixel is written),
// with and without presenting each fill: what writing into an image costs once the server
// has just read it, against the same writes into an image the server has left alone.
void BM_FillImage(benchmark::State& state) {
  platform::UseDisplayBackend(platform::display::MakeX11Backend());
  OpenHiddenMainWindow();
  ShowWindow(MainWindowHandle, SW_SHOW);
  const bool present = state.range(0) != 0;
  bool white = false;
  for (auto _ : state) {
    white = !white;
    AttachSurface(MainWindowHandle, IDC_SURFACE, true);
    ClearSurface(white ? RGB(255, 255, 255) : RGB(0, 0, 0));
    if (present) PresentSurface();
  }
  CloseMainWindow();
  platform::ShutDownPlatform();
}
BENCHMARK(BM_FillImage)->UseRealTime()->ArgName("presented")->Arg(0)->Arg(1);

// One turn of the idle loop with nothing to do: a poll of the queue that finds nothing,
// and the 1 ms sleep after it, on a shown window whose timer is stopped.
void BM_EmptyPoll(benchmark::State& state) {
  platform::UseDisplayBackend(platform::display::MakeX11Backend());
  OpenHiddenMainWindow();
  if (MainWindowHandle == 0) {
    state.SkipWithError(platform::LastWindowCreationError().c_str());
    platform::ShutDownPlatform();
    return;
  }
  KillTimer(MainWindowHandle, TICK_TIMER_ID);
  ShowWindow(MainWindowHandle, SW_SHOW);
  MSG message;
  // What showing the window brings (its paint, the focus) is dealt with first.
  for (int idle = 0; idle < 50;) {
    if (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&message);
      idle = 0;
    } else {
      Sleep(1);
      ++idle;
    }
  }
  int busy = 0;
  for (auto _ : state) {
    if (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&message);
      ++busy;
    } else {
      Sleep(1);
    }
  }
  state.counters["messages"] = busy;
  CloseMainWindow();
  platform::ShutDownPlatform();
}
BENCHMARK(BM_EmptyPoll)->MeasureProcessCPUTime()->UseRealTime();

// The floor: a bare sleep of 1 ms, as a loop that only sleeps makes it.
void BM_BareSleep(benchmark::State& state) {
  const timespec millisecond{0, 1'000'000};
  for (auto _ : state) clock_nanosleep(CLOCK_MONOTONIC, 0, &millisecond, nullptr);
}
BENCHMARK(BM_BareSleep)->MeasureProcessCPUTime()->UseRealTime();

const bool pollRatio = AddRatioLine(
    {"empty poll / bare 1 ms sleep, CPU time", "BM_EmptyPoll", "BM_BareSleep", "near 1", true});

}  // namespace
