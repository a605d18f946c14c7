// One frame composed into the surface's image on the in-memory display, beside the floor
// that every frame painted whole has to pay: filling the same image once with one colour.
// The ratios are printed after the table.
#include <benchmark/benchmark.h>

#include "animation/split_animation.h"
#include "frame/compose_frame.h"
#include "hidden_main_window.h"
#include "platform/api/drawing_surface.h"
#include "platform/portable/dialog/dialog_state.h"
#include "platform/portable/display/memory/memory_backend.h"
#include "ratio_lines.h"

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
  platform::dialog::Surface& Surface() {
    return *platform::dialog::FindSurface(MainWindowHandle, IDC_SURFACE);
  }
};

// The colour alternates, so that every pixel changes and is written every time.
void BM_FillImage(benchmark::State& state) {
  OnMemoryDisplay display;
  bool white = false;
  for (auto _ : state) {
    white = !white;
    AttachSurface(MainWindowHandle, IDC_SURFACE, true);
    ClearSurface(white ? RGB(255, 255, 255) : RGB(0, 0, 0));
    PresentSurface();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillImage);

// A frame painted whole: the clear, two boxes and four half-discs, one after the other.
void BM_ComposeFrameWhole(benchmark::State& state) {
  OnMemoryDisplay display;
  SplitOffset = 37.0f;
  ComposeFrame();
  const platform::surface::DrawingList frame = *display.Surface().drawing.painted;
  platform::raster::Image& image = display.Surface().image->Pixels();
  for (auto _ : state) {
    platform::surface::PaintDrawingList(image, frame);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeFrameWhole);

// What a tick costs the program: each frame follows the one of the tick before, as the
// halves move apart one pixel at a time, so only the pixels that change are written.
void BM_ComposeFrame(benchmark::State& state) {
  OnMemoryDisplay display;
  int tick = 0;
  for (auto _ : state) {
    SplitOffset = static_cast<float>(1 + tick++ % 100);
    ComposeFrame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeFrame);

const bool wholeRatio = AddRatioLine(
    {"frame painted whole / fill", "BM_ComposeFrameWhole", "BM_FillImage", "at most 1.60"});
const bool tickRatio =
    AddRatioLine({"frame of a tick / fill", "BM_ComposeFrame", "BM_FillImage", ""});

}  // namespace
