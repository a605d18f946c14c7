// The main window's event flow on the in-memory display and a virtual clock: what the
// handler sees and when, how each way of closing ends the window, and the ticks around
// the rest. The scripted scenarios are shared with the event-flow check on Windows.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "memory_display_fixture.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"
#include "platform/portable/dialog/dialog_state.h"
#include "platform/portable/trace/event_trace.h"
#include "scenarios/event_flow_scenarios.h"

namespace {

// An event as the shared scenarios record it, with the window and the virtual time.
struct Seen : scenarios::Seen {
  HWND window = 0;
  std::int64_t atMs = 0;
};

class EventFlow;
EventFlow* running = nullptr;

LRESULT RecordingHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class EventFlow : public MemoryDisplayTest {
 public:
  EventFlow() {
    running = this;
    clock.OnSleep([this](std::int64_t) {
      RunDueActions();
      TakeDueStep();
    });
  }
  ~EventFlow() override { running = nullptr; }

  // Something to do once the virtual clock reaches a time; the loop notices it at its
  // next poll, as it would notice a person's key press.
  void At(std::int64_t ms, std::function<void()> action) { actions.push_back({ms, action}); }

  // ProgramMain's steps, with the recorder in place of the handler. Gives up (and fails)
  // when the window is still open after `limitMs` of virtual time.
  void Run(std::int64_t limitMs = 20000) {
    limit = clock.NowMs() + limitMs;
    MainWindowHandle = CreateDialogWindow(0, "Quorvantel", -1, -1, 640, 480, WS_SYSMENU, 0);
    RunDialogModal(MainWindowHandle, RecordingHandler, nullptr);
    actions.clear();  // what was not due by the end belongs to no later run
  }

  // One scenario of the shared table, its steps taken every 100 ms of virtual time while
  // the window runs, as the Windows check takes them on a timer of its own.
  scenarios::RunRecord RunScenario(const scenarios::Scenario& scenario) {
    events.clear();
    steps = scenario.steps;
    nextStep = 0;
    nextStepAt = clock.NowMs() + StepPeriodMs;
    fault = scenario.fault;
    probing = true;
    gaveUp = false;
    SplitOffset = scenario.startOffset;
    SplitDirection = scenario.startDirection;
    display->FailImages(fault == scenarios::Fault::SurfaceRefused);
    Run();
    display->FailImages(false);
    probing = false;
    steps.clear();

    scenarios::RunRecord run;
    run.events.assign(events.begin(), events.end());
    run.gaveUp = gaveUp;
    run.imagesLeft = display->LiveImages() > 0;
    return run;
  }

  std::vector<Seen> Ticks() const {
    std::vector<Seen> ticks;
    for (const Seen& e : events) {
      if (scenarios::IsTick(e)) ticks.push_back(e);
    }
    return ticks;
  }

  // When the window was destroyed, or -1.
  std::int64_t DestroyedAt() const {
    for (const Seen& e : events) {
      if (e.message == WM_DESTROY) return e.atMs;
    }
    return -1;
  }

  // When the step was taken, or -1.
  std::int64_t StepAt(std::size_t step) const {
    for (const Seen& e : events) {
      if (e.message == scenarios::StepTaken && e.wParam == step) return e.atMs;
    }
    return -1;
  }

  void PostToWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessageA(MainWindowHandle, message, wParam, lParam);
  }

  LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::size_t at = events.size();
    Seen seen;
    seen.message = message;
    seen.wParam = wParam;
    seen.lParam = lParam;
    seen.visible = IsWindowVisible(window) != 0;
    seen.depth = depth;
    seen.offsetBefore = SplitOffset;
    seen.window = window;
    seen.atMs = clock.NowMs();
    if (message == WM_DESTROY) {
      seen.surfaceWasAWindow = surfaceControl && IsWindow(surfaceControl) != FALSE;
    }
    events.push_back(seen);
    if (message == WM_DRAWITEM) ++drawItems;
    const int drawsBefore = drawItems;
    // The platform stops a window's timers as its destruction begins; the tick timer is
    // started again so that the handler's own stopping of it shows.
    if (probing && message == WM_DESTROY) SetTimer(window, TICK_TIMER_ID, TickIntervalMs, nullptr);
    const bool refuseTimer = message == WM_INITDIALOG && fault == scenarios::Fault::TimerRefused;

    ++depth;
    const LRESULT result =
        MainWindowHandler(refuseTimer ? GoneWindow() : window, message, wParam, lParam);
    --depth;

    Seen& done = events[at];
    done.offsetAfter = SplitOffset;
    done.drawsDuring = drawItems - drawsBefore;
    if (scenarios::IsTick(done)) done.shownAfter = ShownPanels();
    if (message == WM_INITDIALOG) {
      const platform::dialog::Surface* surface =
          platform::dialog::FindSurface(MainWindowHandle, IDC_SURFACE);
      surfaceControl = surface ? surface->control : 0;
    }
    if (probing && message == WM_DESTROY) {
      done.tickTimerLeftRunning = KillTimer(window, TICK_TIMER_ID) != FALSE;
    }
    if (probing && message == WM_SIZE && at == 1) {
      // One period passes while the window is still hidden.
      clock.Advance(TickIntervalMs);
      MSG waiting;
      done.tickPendingWhileHidden =
          PeekMessageA(&waiting, window, WM_TIMER, WM_TIMER, PM_NOREMOVE) &&
          waiting.wParam == TICK_TIMER_ID;
    }
    return result;
  }

  std::vector<Seen> events;

 private:
  static constexpr std::int64_t StepPeriodMs = 100;

  struct Action {
    std::int64_t atMs;
    std::function<void()> run;
  };

  // A handle that no longer names a window: what a fault hands to the platform.
  HWND GoneWindow() {
    if (!goneWindow) {
      goneWindow = CreateDialogWindow(0, "gone", 0, 0, 8, 8, WS_SYSMENU, 0);
      DestroyWindow(goneWindow);
    }
    return goneWindow;
  }

  scenarios::Sample ScreenSample() const {
    const platform::display::MemoryWindowState* window = display->Window();
    if (!window || !window->visible) return scenarios::Sample::None;
    const platform::raster::Rgb shown = window->PixelAt(5, 5, display->Screen().format);
    if (shown == platform::raster::Rgb{255, 255, 255}) return scenarios::Sample::White;
    const platform::raster::Rgb buttonFace{GetRValue(ButtonFaceColour), GetGValue(ButtonFaceColour),
                                           GetBValue(ButtonFaceColour)};
    return shown == buttonFace ? scenarios::Sample::ButtonFace : scenarios::Sample::Other;
  }

  scenarios::PanelColumns ShownPanels() const {
    const platform::display::MemoryWindowState* window = display->Window();
    if (!window) return {};
    return scenarios::PanelsInRow(window->clientWidth, [&](int x) {
      const platform::raster::Rgb shown =
          window->PixelAt(x, scenarios::RowAboveTheRing, display->Screen().format);
      return RGB(shown.red, shown.green, shown.blue);
    });
  }

  void TakeDueStep() {
    // Steps come from the loop's idle polls, never from inside the handler (a rest).
    if (depth > 0 || nextStep >= steps.size() || clock.NowMs() < nextStepAt) return;
    if (!IsWindow(MainWindowHandle)) return;
    Seen mark;
    mark.message = scenarios::StepTaken;
    mark.wParam = static_cast<WPARAM>(nextStep);
    mark.sample = ScreenSample();
    mark.window = MainWindowHandle;
    mark.atMs = clock.NowMs();
    events.push_back(mark);
    nextStepAt = clock.NowMs() + StepPeriodMs;
    Take(steps[nextStep++]);
  }

  void Take(const scenarios::Step& step) {
    using scenarios::Act;
    switch (step.act) {
      case Act::Idle:
        break;
      case Act::PressKey:
        display->PressKey(step.message);
        break;
      case Act::AltF4:
        display->PressKey(VK_F4, true);
        break;
      case Act::CloseBox:
        display->RequestClose();
        break;
      case Act::Post:
        PostToWindow(step.message, step.wParam, step.lParam);
        break;
      case Act::Send:
        SendMessageA(MainWindowHandle, step.message, step.wParam, step.lParam);
        break;
    }
  }

  void RunDueActions() {
    for (Action& action : actions) {
      if (action.run && action.atMs <= clock.NowMs()) {
        auto run = std::move(action.run);
        action.run = nullptr;
        run();
      }
    }
    if (clock.NowMs() > limit && IsWindow(MainWindowHandle)) {
      ADD_FAILURE() << "the window was still open after " << limit << " ms";
      gaveUp = true;
      DestroyWindow(MainWindowHandle);
    }
  }

  std::vector<Action> actions;
  std::int64_t limit = 0;
  int depth = 0;
  int drawItems = 0;
  bool probing = false;
  bool gaveUp = false;
  scenarios::Fault fault = scenarios::Fault::None;
  HWND goneWindow = 0;
  HWND surfaceControl = 0;  // the drawing surface the handler added on WM_INITDIALOG
  std::vector<scenarios::Step> steps;
  std::size_t nextStep = 0;
  std::int64_t nextStepAt = 0;
};

LRESULT RecordingHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return running->Record(window, message, wParam, lParam);
}

TEST_F(EventFlow, InitialisesWhileHiddenAndTicksOnlyOnceShown) {
  std::vector<platform::raster::Rgb> beforeFirstTick;
  At(10, [&] {
    beforeFirstTick.push_back(display->Window()->PixelAt(320, 240, display->Screen().format));
  });
  At(2000, [&] { display->PressKey(VK_ESCAPE); });
  Run();

  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].message, WM_INITDIALOG);
  EXPECT_EQ(events[0].wParam, MainWindowHandle);
  EXPECT_EQ(events[0].lParam, 0);
  EXPECT_FALSE(events[0].visible);
  EXPECT_EQ(events[1].message, WM_SIZE);
  EXPECT_EQ(events[1].wParam, SIZE_RESTORED);
  EXPECT_EQ(LOWORD(events[1].lParam), 640u);
  EXPECT_EQ(HIWORD(events[1].lParam), 480u);
  EXPECT_FALSE(events[1].visible);

  const std::vector<Seen> ticks = Ticks();
  ASSERT_FALSE(ticks.empty());
  EXPECT_TRUE(ticks.front().visible);
  EXPECT_EQ(ticks.front().atMs, 20);  // one period after the timer was started
  for (const Seen& e : events) EXPECT_NE(e.message, WM_ACTIVATE);
  // Until the first tick the surface shows the button face, not the white of a frame.
  ASSERT_EQ(beforeFirstTick.size(), 1u);
  EXPECT_EQ(beforeFirstTick[0], (platform::raster::Rgb{240, 240, 240}));
}

TEST_F(EventFlow, TheRestMergesTheTicksThatFallDueIntoOne) {
  At(1000, [&] { display->PressKey(VK_ESCAPE); });
  Run();
  const std::vector<Seen> ticks = Ticks();
  ASSERT_GE(ticks.size(), 4u);
  // The first tick rests 500 ms; the 24 periods that fall due meanwhile give one tick,
  // taken at once, and the pace is back to one period after it.
  EXPECT_EQ(ticks[1].atMs - ticks[0].atMs, 500);
  EXPECT_EQ(ticks[2].atMs - ticks[1].atMs, 20);
  EXPECT_EQ(ticks[3].atMs - ticks[2].atMs, 20);
  for (std::size_t i = 2; i < ticks.size(); ++i) EXPECT_GE(ticks[i].atMs - ticks[i - 1].atMs, 20);
}

TEST_F(EventFlow, ACloseAskedForDuringTheRestTakesEffectAfterIt) {
  At(30, [&] { display->PressKey(VK_ESCAPE); });  // the first tick rests from 20 to 520
  Run();
  EXPECT_EQ(DestroyedAt(), 520);
  EXPECT_EQ(Ticks().size(), 1u);
}

TEST_F(EventFlow, AnExposeDuringTheRestRepaintsFromTheImageBeforeTheNextTick) {
  At(30, [&] { display->Expose(); });  // the first tick rests from 20 to 520
  At(600, [&] { display->PressKey(VK_ESCAPE); });
  Run();
  std::vector<UINT> paintsAndTicks;
  for (const Seen& e : events) {
    if (e.message == WM_TIMER || e.message == WM_DRAWITEM) paintsAndTicks.push_back(e.message);
  }
  paintsAndTicks.resize(5);
  // The first paint when shown; the first tick with its frame; the repaint once the rest is
  // over; only then the second tick, due at 520 as well, with its frame.
  EXPECT_EQ(paintsAndTicks,
            (std::vector<UINT>{WM_DRAWITEM, WM_TIMER, WM_DRAWITEM, WM_DRAWITEM, WM_TIMER}));
  EXPECT_EQ(Ticks()[1].atMs, 520);
}

// Every scenario of the table the Windows check runs too, judged by the table's rules, and
// on the virtual clock exactly: an ending takes effect at the loop's next poll after its
// step, and a rest that the scenario starts with lasts its 500 ms.
TEST_F(EventFlow, SharedScenarios) {
  for (const scenarios::Scenario& scenario : scenarios::AllScenarios()) {
    SCOPED_TRACE(scenario.name);
    const scenarios::RunRecord run = RunScenario(scenario);
    for (const std::string& promise : scenarios::BrokenPromises(scenario, run)) {
      ADD_FAILURE() << "broken: " << promise;
    }
    const std::int64_t endingStepAt = StepAt(scenario.endsAfterStep);
    EXPECT_GE(DestroyedAt(), endingStepAt);
    EXPECT_LT(DestroyedAt(), endingStepAt + 30);
    const std::vector<Seen> ticks = Ticks();
    if (scenario.startOffset == 0.0f && ticks.size() >= 2) {
      EXPECT_EQ(ticks[1].atMs - ticks[0].atMs, RestPauseMs);
    }
    EXPECT_FALSE(IsWindow(MainWindowHandle));
    EXPECT_EQ(display->OpenWindows(), 0);
  }
}

TEST_F(EventFlow, WhenTheWindowCannotBeCreated) {
  display->FailNextWindow("the display is gone");
  Run();
  EXPECT_EQ(MainWindowHandle, 0u);
  EXPECT_EQ(platform::LastWindowCreationError(), "the display is gone");
  // The two direct calls still come, with no window; nothing else does.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].message, WM_INITDIALOG);
  EXPECT_EQ(events[0].window, 0u);
  EXPECT_EQ(events[1].message, WM_SIZE);
  EXPECT_EQ(events[1].lParam, 0);
}

TEST_F(EventFlow, WithoutASurfaceTheAnimationStillRuns) {
  display->FailImages(true);
  At(1000, [&] { display->PressKey(VK_ESCAPE); });
  Run();
  EXPECT_GT(Ticks().size(), 10u);
  EXPECT_GT(SplitOffset, 10.0f);
  EXPECT_EQ(display->OpenWindows(), 0);
}

class ProgramRun : public MemoryDisplayTest {};

TEST_F(ProgramRun, PlaysUntilEscapeAndReturnsZero) {
  int presentsSeen = 0;
  clock.OnSleep([&](std::int64_t) {
    if (clock.NowMs() >= 1500 && display->Window() && presentsSeen == 0) {
      presentsSeen = display->Window()->presents;
      display->PressKey(VK_ESCAPE);
    }
  });
  EXPECT_EQ(ProgramMain(), 0);
  // Every tick presents once, after the first paint of the button face.
  EXPECT_GT(presentsSeen, 40);
  EXPECT_EQ(display->OpenWindows(), 0);
}

// What a bench build records: every tick, every image that reached the display, and the
// sleeps, the rest among them.
TEST_F(ProgramRun, TraceRecorderHearsEveryTickPresentAndSleep) {
  struct Counting : platform::trace::TraceRecorder {
    std::map<platform::trace::TraceEvent, int> count;
    std::vector<std::int64_t> sleeps;
    void Record(platform::trace::TraceEvent event, std::int64_t, std::int64_t value) override {
      ++count[event];
      if (event == platform::trace::TraceEvent::SleepBegan && value != 1) sleeps.push_back(value);
    }
  } recorder;
  platform::trace::UseTraceRecorder(&recorder);
  int ticks = 0;
  int presents = 0;
  clock.OnSleep([&](std::int64_t) {
    if (clock.NowMs() >= 1500 && display->Window() && presents == 0) {
      presents = display->Window()->presents;
      ticks = static_cast<int>(recorder.count[platform::trace::TraceEvent::TickDelivered]);
      display->PressKey(VK_ESCAPE);
    }
  });
  EXPECT_EQ(ProgramMain(), 0);
  platform::trace::UseTraceRecorder(nullptr);
  using platform::trace::TraceEvent;
  EXPECT_GT(ticks, 40);
  EXPECT_EQ(recorder.count[TraceEvent::ImagePresented], presents);
  EXPECT_EQ(presents, ticks + 1);  // the first paint of the button face, then one a tick
  EXPECT_EQ(recorder.count[TraceEvent::SleepBegan], recorder.count[TraceEvent::SleepEnded]);
  EXPECT_EQ(recorder.sleeps, std::vector<std::int64_t>{RestPauseMs});
}

TEST_F(ProgramRun, CentredOnTheWorkAreaCountingTheFrame) {
  platform::display::VirtualScreen screen;
  screen.workArea = {0, 0, 1280, 983};  // a panel reserves the bottom 41 rows
  screen.frame = {.left = 1, .top = 23, .right = 1, .bottom = 1};
  platform::UseDisplayBackend(std::make_unique<platform::display::MemoryBackend>(screen));
  auto* memory = static_cast<platform::display::MemoryBackend*>(platform::CurrentDisplay());
  const HWND window = CreateDialogWindow(0, "Quorvantel", -1, -1, 640, 480, WS_SYSMENU, 0);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(memory->Window()->frameLeft, (1280 - 642) / 2);
  EXPECT_EQ(memory->Window()->frameTop, (983 - 504) / 2);
  EXPECT_EQ(GetDialogClientSize(window).cx, 640);
  EXPECT_EQ(GetDialogClientSize(window).cy, 480);
  EXPECT_FALSE(memory->Window()->visible);
}

}  // namespace
