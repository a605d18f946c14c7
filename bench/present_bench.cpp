// One frame composed and copied to the program's window on the X11 display named by
// $DISPLAY: with shared memory when the server offers it, with the plain copy over the
// connection when it does not (run it on a server started with -extension MIT-SHM).
// Each frame waits, before drawing, until the server has read the one before, so the
// time per frame includes the server's copy.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "animation/split_animation.h"
#include "frame/compose_frame.h"
#include "hidden_main_window.h"
#include "platform/display/x11/x11_backend.h"
#include "platform/surface/drawing_surface.h"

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
  static constexpr float Offsets[] = {0.0f, 37.0f, 62.5f, 100.5f};
  std::size_t next = 0;
  for (auto _ : state) {
    SplitOffset = Offsets[next++ % std::size(Offsets)];
    ComposeFrame();
  }
  state.SetItemsProcessed(state.iterations());
  CloseMainWindow();
  platform::ShutDownPlatform();
}
BENCHMARK(BM_ComposeAndPresent)->UseRealTime();

void BM_ClearOnly(benchmark::State& state) {
  platform::UseDisplayBackend(platform::display::MakeX11Backend());
  OpenHiddenMainWindow();
  ShowWindow(MainWindowHandle, SW_SHOW);
  for (auto _ : state) {
    AttachSurface(MainWindowHandle, IDC_SURFACE, true);
    ClearSurface(RGB(255, 255, 255));
    if (state.range(0)) PresentSurface();
  }
  CloseMainWindow();
  platform::ShutDownPlatform();
}
BENCHMARK(BM_ClearOnly)->UseRealTime()->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
