// The main window's event flow on the in-memory display and a virtual clock: what the
// handler sees and when, how each way of closing ends the window, and the ticks around
// the rest.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "memory_display_fixture.h"
#include "platform/dialog/dialog_toolkit.h"
#include "platform/trace/event_trace.h"
#include "platform/windowing.h"

namespace {

struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool visible;
  std::int64_t atMs;
};

std::vector<Seen>* seen = nullptr;
platform::Clock* seenClock = nullptr;

// Records every event the main window's handler is given, then hands it on.
LRESULT RecordingHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  seen->push_back(
      {window, message, wParam, lParam, IsWindowVisible(window) != 0, seenClock->NowMs()});
  return MainWindowHandler(window, message, wParam, lParam);
}

class EventFlow : public MemoryDisplayTest {
 public:
  EventFlow() {
    seen = &events;
    seenClock = &clock;
    clock.OnSleep([this](std::int64_t) { RunDueActions(); });
  }
  ~EventFlow() override { seen = nullptr; }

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

  std::vector<Seen> Ticks() const {
    std::vector<Seen> ticks;
    for (const Seen& e : events) {
      if (e.message == WM_TIMER && e.wParam == TICK_TIMER_ID) ticks.push_back(e);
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

  void PostToWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessageA(MainWindowHandle, message, wParam, lParam);
  }

  std::vector<Seen> events;

 private:
  struct Action {
    std::int64_t atMs;
    std::function<void()> run;
  };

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
      DestroyWindow(MainWindowHandle);
    }
  }

  std::vector<Action> actions;
  std::int64_t limit = 0;
};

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

TEST_F(EventFlow, WaysOfClosing) {
  struct Case {
    const char* name;
    std::function<void(EventFlow&)> act;
    bool closes;
  };
  const std::vector<Case> cases = {
      {"Escape", [](EventFlow& t) { t.display->PressKey(VK_ESCAPE); }, true},
      {"Enter", [](EventFlow& t) { t.display->PressKey(VK_RETURN); }, false},
      {"the close box", [](EventFlow& t) { t.display->RequestClose(); }, true},
      {"Alt+F4 with no window manager", [](EventFlow& t) { t.display->PressKey(VK_F4, true); },
       true},
      {"a cancel command with other high bits and a sender",
       [](EventFlow& t) { t.PostToWindow(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0xBEEF), 0x1234); },
       true},
      {"an OK command", [](EventFlow& t) { t.PostToWindow(WM_COMMAND, IDOK, 0); }, false},
      {"a plain close message", [](EventFlow& t) { t.PostToWindow(WM_CLOSE, 0, 0); }, true},
      {"a tick of another timer", [](EventFlow& t) { t.PostToWindow(WM_TIMER, 0x10001, 0); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    SplitOffset = 1.0f;  // skip the opening rest
    SplitDirection = 1.0f;
    const std::int64_t start = clock.NowMs();
    At(start + 1000, [&] { c.act(*this); });
    At(start + 3000, [&] { display->PressKey(VK_ESCAPE); });
    Run();
    const std::int64_t closedAfter = DestroyedAt() - start;
    if (c.closes) {
      EXPECT_GE(closedAfter, 1000);
      EXPECT_LT(closedAfter, 1030);
    } else {
      EXPECT_GE(closedAfter, 3000);
    }
    EXPECT_FALSE(IsWindow(MainWindowHandle));
    EXPECT_EQ(display->OpenWindows(), 0);
  }
}

TEST_F(EventFlow, DestructionOrderAndNoTickAfterDestroy) {
  At(500, [&] { PostToWindow(WM_CLOSE, 0, 0); });
  Run();
  std::vector<UINT> tail;
  bool destroyed = false;
  for (const Seen& e : events) {
    if (e.message == WM_DESTROY) destroyed = true;
    if (destroyed) {
      EXPECT_NE(e.message, WM_TIMER);
    }
    if (e.message == WM_CLOSE || e.message == WM_DESTROY || e.message == WM_NCDESTROY ||
        (e.message == WM_COMMAND && LOWORD(e.wParam) == IDCANCEL)) {
      tail.push_back(e.message);
    }
  }
  // The posted close is turned into a queued cancel; ending the window sends another
  // close, whose queued cancel is never handled.
  EXPECT_EQ(tail, (std::vector<UINT>{WM_CLOSE, WM_COMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(events.back().message, WM_NCDESTROY);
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
  screen.frame = {1, 1, 23, 1};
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
