#include "animation_cycle.h"

#include <memory>

#include "animation/split_animation.h"
#include "app/main_window.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"
#include "platform/portable/clock/virtual_clock.h"
#include "platform/portable/display/memory/memory_backend.h"
#include "platform/portable/display_setup.h"

namespace {

// Far more ticks than three rests take; a run that gets here never rests.
constexpr int MaxTicks = 100'000;

// What the recording handler keeps between ticks: the run of ticks that show one picture,
// and where the cycle stands.
struct Recording {
  platform::VirtualClock* clock = nullptr;
  platform::display::MemoryBackend* display = nullptr;
  const CyclePictureSink* sink = nullptr;
  std::string* error = nullptr;
  int ticks = 0;
  int rests = 0;
  bool finished = false;
  bool succeeded = false;
  // The run of ticks showing `runPicture` began when the tick at runStartNs was taken.
  RgbPicture runPicture;
  std::int64_t runStartNs = 0;
  // The cycle's first run began at cycleStartNs; runs from it on go to the sink.
  bool inCycle = false;
  std::int64_t cycleStartNs = 0;
  std::int64_t secondRestNs = 0;
  std::int64_t handedNs = 0;  // the time of the runs handed to the sink so far
};

Recording* recording = nullptr;

void Finish(Recording& r, bool succeeded) {
  r.finished = true;
  r.succeeded = succeeded;
  // Escape ends the program's run as a person ends it.
  r.display->PressKey(VK_ESCAPE);
}

bool Hand(Recording& r, const RgbPicture& picture, std::int64_t durationNs) {
  r.handedNs += durationNs;
  if (durationNs % platform::NanosecondsPerMillisecond != 0) {
    *r.error = "a picture of the animation stays for a time of no whole milliseconds";
  } else if ((*r.sink)(picture, durationNs / platform::NanosecondsPerMillisecond, r.error)) {
    return true;
  }
  Finish(r, false);
  return false;
}

// A tick was taken at takenNs and has shown its picture; `changed` if its present wrote
// pixels to the screen, `rested` if the rest followed it. The screen is read back only for
// the pictures the cycle needs: a present that writes nothing leaves the picture as it was.
void NoteTick(Recording& r, std::int64_t takenNs, bool changed, bool rested) {
  if (r.ticks == 1 || changed) {
    if (!r.inCycle) {
      r.runStartNs = takenNs;
    } else {
      RgbPicture shown = ShownPicture(*r.display);
      if (shown.rgb != r.runPicture.rgb) {
        if (!Hand(r, r.runPicture, takenNs - r.runStartNs)) return;
        r.runPicture = std::move(shown);
        r.runStartNs = takenNs;
      }
    }
  }
  if (!rested) return;
  ++r.rests;
  if (r.rests == 2) {
    r.inCycle = true;
    r.runPicture = ShownPicture(*r.display);
    r.cycleStartNs = r.runStartNs;
    r.secondRestNs = takenNs;
  } else if (r.rests == 3) {
    // The run that holds this rest starts the next cycle, one period on from the first; if
    // the picture never changed it is the first run still, shown for the whole period.
    const std::int64_t periodNs = takenNs - r.secondRestNs;
    if (r.runStartNs == r.cycleStartNs) {
      if (!Hand(r, r.runPicture, periodNs)) return;
    }
    if (r.handedNs != periodNs) {
      *r.error = "the animation did not repeat from its second rest";
      Finish(r, false);
      return;
    }
    Finish(r, true);
  }
}

std::int64_t PresentedBytes(const Recording& r) {
  const platform::display::MemoryWindowState* window = r.display->Window();
  return window ? window->presentedBytes : 0;
}

// The program's own handler, watched: a tick's picture is what the screen shows once the
// handler is done with it, it changed the picture if its present wrote any pixels, and it
// rested if the clock moved while the handler ran (the virtual clock moves only when the
// thread sleeps).
LRESULT RecordingHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Recording& r = *recording;
  const bool tick = message == WM_TIMER && wParam == TICK_TIMER_ID && !r.finished;
  const std::int64_t takenNs = r.clock->NowNs();
  const std::int64_t presentedBefore = PresentedBytes(r);
  const LRESULT result = MainWindowHandler(window, message, wParam, lParam);
  if (tick) {
    ++r.ticks;
    NoteTick(r, takenNs, PresentedBytes(r) != presentedBefore, r.clock->NowNs() > takenNs);
    if (!r.finished && r.ticks >= MaxTicks) {
      *r.error = "the animation did not come round to its third rest";
      Finish(r, false);
    }
  }
  return result;
}

}  // namespace

bool RecordRunningCycle(int width, int height, const CyclePictureSink& sink, std::string* error) {
  platform::VirtualClock clock;
  platform::UseClock(&clock);
  auto owned = std::make_unique<platform::display::MemoryBackend>();
  Recording state;
  state.clock = &clock;
  state.display = owned.get();
  state.sink = &sink;
  state.error = error;
  recording = &state;
  platform::UseDisplayBackend(std::move(owned));

  // ProgramMain's steps, with the watched handler in place of the program's.
  MainWindowHandle = CreateDialogWindow(0, MainWindowCaption, -1, -1, width, height, WS_SYSMENU, 0);
  if (MainWindowHandle) {
    RunDialogModal(MainWindowHandle, RecordingHandler, nullptr);
  } else {
    *error = "cannot make the program's window on the in-memory display";
  }

  platform::ShutDownPlatform();
  platform::UseClock(nullptr);
  recording = nullptr;
  if (MainWindowHandle && !state.finished) *error = "the program ended before a whole cycle";
  return state.finished && state.succeeded;
}
