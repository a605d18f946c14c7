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

}  // namespace

BENCHMARK_MAIN();
