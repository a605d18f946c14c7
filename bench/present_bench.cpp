// One frame composed and copied to the program's window on the X11 display named by
// $DISPLAY: with shared memory when the server offers it, with the plain copy over the
// connection when it does not (run it on a server started with -extension MIT-SHM).
// Each frame waits, before drawing, until the server has read the one before, so the
// time per frame includes the server's copy. Then what one empty turn of the idle loop
// costs in CPU time, beside a bare sleep of 1 ms: the floor that polling cannot go below.
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "animation/split_animation.h"
#include "frame/compose_frame.h"
#include "hidden_main_window.h"
#include "platform/api/drawing_surface.h"
#include "platform/portable/display/x11/x11_backend.h"

namespace {

// The program's window, hidden, on the X display of $DISPLAY; false, with the benchmark
// skipped and the reason given, if it could not be made.
bool OpenMainWindowOnX11(benchmark::State& state) {
  std::string error;
  std::unique_ptr<platform::display::DisplayBackend> display =
      platform::display::OpenX11Backend(&error);
  if (!display) {
    state.SkipWithError(error.c_str());
    return false;
  }
  platform::UseDisplayBackend(std::move(display));
  OpenHiddenMainWindow();
  if (MainWindowHandle != 0) return true;
  state.SkipWithError(platform::LastWindowCreationError().c_str());
  platform::ShutDownPlatform();
  return false;
}

void BM_ComposeAndPresent(benchmark::State& state) {
  if (!OpenMainWindowOnX11(state)) return;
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
  if (!OpenMainWindowOnX11(state)) return;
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

std::int64_t ThreadCpuNs() {
  timespec used{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return std::int64_t{used.tv_sec} * 1'000'000'000 + used.tv_nsec;
}

// A thread that only sleeps 1 ms at a time, beside the measured loop over the same
// seconds, so that both meet the same load of a shared machine: the floor that polling
// cannot go below.
class BareSleeper {
 public:
  BareSleeper()
      : thread_([this] {
          const timespec millisecond{0, 1'000'000};
          const std::int64_t start = ThreadCpuNs();
          while (!stop_.load(std::memory_order_relaxed)) {
            clock_nanosleep(CLOCK_MONOTONIC, 0, &millisecond, nullptr);
            ++sleeps_;
          }
          cpuNs_ = ThreadCpuNs() - start;
        }) {}
  // Stops the thread; the CPU time of one of its sleeps.
  double CpuNsPerSleep() {
    stop_ = true;
    thread_.join();
    return sleeps_ > 0 ? static_cast<double>(cpuNs_) / static_cast<double>(sleeps_) : 0;
  }

 private:
  std::atomic<bool> stop_{false};
  std::int64_t sleeps_ = 0;
  std::int64_t cpuNs_ = 0;
  std::thread thread_;
};

// One turn of the idle loop with nothing to do: a poll of the queue that finds nothing,
// and the 1 ms sleep after it, on a shown window whose timer is stopped. Its CPU time per
// turn is counted on its own thread, and set against that of a bare sleep.
void BM_EmptyPoll(benchmark::State& state) {
  if (!OpenMainWindowOnX11(state)) return;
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
  BareSleeper bare;
  int busy = 0;
  const std::int64_t start = ThreadCpuNs();
  for (auto _ : state) {
    if (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&message);
      ++busy;
    } else {
      Sleep(1);
    }
  }
  const double turnCpuNs =
      static_cast<double>(ThreadCpuNs() - start) / static_cast<double>(state.iterations());
  const double bareCpuNs = bare.CpuNsPerSleep();
  state.counters["turn_cpu_ns"] = turnCpuNs;
  state.counters["bare_sleep_cpu_ns"] = bareCpuNs;
  state.counters["turn_over_bare_sleep"] = bareCpuNs > 0 ? turnCpuNs / bareCpuNs : 0;
  state.counters["messages"] = busy;
  CloseMainWindow();
  platform::ShutDownPlatform();
}
BENCHMARK(BM_EmptyPoll)->UseRealTime();

}  // namespace
