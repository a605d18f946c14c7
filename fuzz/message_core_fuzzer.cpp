// A libFuzzer target for the message core and the dialog toolkit on the in-memory display
// and a virtual clock. An input is a few handler reactions followed by a sequence of
// operations: windows made and destroyed, messages posted and sent, timers, the clock, the
// queue polled as the modal loop polls it, native input, drawing, and bounded modal runs.
// The rules are checked as messages arrive (fuzz_handler.cpp) and between operations
// (fuzz_world.cpp); the sanitizers catch the rest.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "fuzz_check.h"
#include "fuzz_world.h"
#include "operations.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/api/drawing_surface.h"
#include "platform/api/windowing.h"
#include "platform/portable/display_setup.h"

namespace {

using fuzz::world;

constexpr int MaxReactions = 6;

FuzzedDataProvider* input = nullptr;
std::optional<platform::VirtualClock> clock;

bool InputLeft() {
  return input->remaining_bytes() > 0 && !world.quiet;
}

fuzz::Params ReadParams() {
  fuzz::Params params{};
  input->ConsumeData(params.data(), params.size());  // zeros once the input runs out
  return params;
}

void RunNextOperation(HWND self) {
  const int kind = input->ConsumeIntegral<std::uint8_t>();
  const fuzz::Params params = ReadParams();
  fuzz::RunOperation(kind, params, self);
}

void ReadReactions() {
  constexpr UINT triggers[] = {WM_TIMER,      WM_DESTROY,    WM_NCDESTROY,  WM_CLOSE,
                               WM_COMMAND,    WM_SYSCOMMAND, WM_PAINT,      WM_DRAWITEM,
                               WM_KEYDOWN,    WM_SYSKEYDOWN, WM_INITDIALOG, WM_SIZE,
                               WM_SHOWWINDOW, WM_USER,       WM_KEYUP,      WM_ACTIVATE};
  const int count = input->ConsumeIntegralInRange(0, MaxReactions);
  for (int i = 0; i < count; ++i) {
    fuzz::Reaction reaction;
    reaction.trigger = triggers[input->ConsumeIntegral<std::uint8_t>() % std::size(triggers)];
    reaction.operation = input->ConsumeIntegral<std::uint8_t>();
    reaction.firesLeft = 1 + input->ConsumeIntegral<std::uint8_t>() % 8;
    reaction.params = ReadParams();
    world.reactions.push_back(reaction);
  }
}

// The modal loop sleeps whenever its queue is empty: that is when the next operation runs,
// as a person acts while the program waits. Once the input is used up, the innermost modal
// run's dialog is destroyed so that its loop ends.
void OnModalSleep() {
  if (world.modalRuns.empty() || world.handlerDepth > 0 ||
      world.operationDepth != world.modalRuns.back().second) {
    return;
  }
  if (InputLeft()) {
    RunNextOperation(0);
  } else {
    DestroyWindow(world.modalRuns.back().first);
  }
  fuzz::CheckQuiescentState();
}

// The drawing-surface toolkit keeps its target and pen width between calls; a throwaway
// surface puts them back at their start so that no run sees what the one before left.
void ResetDrawingState() {
  const HWND dialog = CreateDialogWindow(0, "", 0, 0, 1, 1, 0, 0);
  AddDrawingSurface(dialog, 1, "", 0, 0, 1, 1, 0, 0, nullptr);
  AttachSurface(dialog, 1, true);
  SetPenWidth(1.0f);
  AttachSurface(0, 0, true);
}

void StartRun(FuzzedDataProvider& data) {
  input = &data;
  world = fuzz::World{};
  clock.emplace();
  clock->OnSleep([](std::int64_t) { OnModalSleep(); });
  world.clock = &*clock;
  platform::UseClock(&*clock);

  platform::UseDisplayBackend(std::make_unique<platform::display::MemoryBackend>());
  ResetDrawingState();
  platform::display::VirtualScreen screen;
  screen.frame = {
      data.ConsumeIntegral<std::uint8_t>() % 8, data.ConsumeIntegral<std::uint8_t>() % 8,
      data.ConsumeIntegral<std::uint8_t>() % 32, data.ConsumeIntegral<std::uint8_t>() % 8};
  auto display = std::make_unique<platform::display::MemoryBackend>(screen);
  world.display = display.get();
  platform::UseDisplayBackend(std::move(display));  // forgets the throwaway window
}

// Ends every window the run left, then checks that nothing is left behind.
void EndRun() {
  world.quiet = true;
  for (HWND window : world.windows) DestroyWindow(window);
  fuzz::CheckQuiescentState();
  for (HWND window : world.windows)
    FUZZ_CHECK(!IsWindow(window), "a window survives its destruction");
  FUZZ_CHECK(world.display->OpenWindows() == 0, "a native window is left open");
  platform::ShutDownPlatform();
  platform::UseClock(nullptr);
  input = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  StartRun(provider);
  ReadReactions();
  while (InputLeft()) {
    RunNextOperation(0);
    fuzz::CheckQuiescentState();
  }
  EndRun();
  return 0;
}
