// One frame composed into the surface's image on the in-memory display, beside the floor
// that every frame has to pay: filling the same image once with one colour. The ratio of
// the two is printed after the table.
#include <benchmark/benchmark.h>

#include "animation/split_animation.h"
#include "frame/compose_frame.h"
#include "hidden_main_window.h"
#include "platform/display/memory/memory_backend.h"
#include "platform/surface/drawing_surface.h"

namespace {

class OnMemoryDisplay {
 public:
  OnMemoryDisplay() {
    platform::UseDisplayBackend(std::make_unique<platform::display::MemoryBackend>());
    OpenHiddenMainWindow();
  }
  ~OnMemoryDisplay() {
    CloseMainWindow();
    platform::ShutDownPlatform();
  }
};

void BM_FillImage(benchmark::State& state) {
  OnMemoryDisplay display;
  for (auto _ : state) {
    AttachSurface(MainWindowHandle, IDC_SURFACE, true);
    ClearSurface(RGB(255, 255, 255));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillImage);

// The offsets cover the joined halves, a whole and a halfway offset, and the widest split.
void BM_ComposeFrame(benchmark::State& state) {
  OnMemoryDisplay display;
  static constexpr float Offsets[] = {0.0f, 37.0f, 62.5f, 100.5f};
  std::size_t next = 0;
  for (auto _ : state) {
    SplitOffset = Offsets[next++ % std::size(Offsets)];
    ComposeFrame();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeFrame);

}  // namespace
