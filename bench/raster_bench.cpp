// The rasteriser's pieces alone, on a 640x480 image, as a frame uses them.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/raster/raster.h"

namespace {

using platform::raster::Image;

struct FrameImage {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(640 * 480);
  Image image{pixels.data(), 640, 480, 640, {}};
};

void BM_Clear(benchmark::State& state) {
  FrameImage frame;
  for (auto _ : state) {
    platform::raster::FillRect(frame.image, {0, 0, 640, 480}, 0xFFFFFF);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Clear);

// One panel: a quarter of the width, half the height.
void BM_Box(benchmark::State& state) {
  FrameImage frame;
  for (auto _ : state) {
    platform::raster::DrawBox(frame.image, {160, 120, 320, 360}, 1, 0x404040, 0x404040);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Box);

// The left half of a disc of radius r centred on the middle of the image, with the radial
// points far out straight up and straight down, as a frame draws it.
void BM_Pie(benchmark::State& state) {
  FrameImage frame;
  const int r = static_cast<int>(state.range(0));
  for (auto _ : state) {
    platform::raster::DrawPie(frame.image, {320 - r, 240 - r, 320 + r, 240 + r}, {320, -4760},
                              {320, 5240}, 1, 0x808080, 0x808080);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Pie)->Arg(100)->Arg(50);

}  // namespace
