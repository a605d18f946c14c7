// The main window's scripted event flows and what each run must show. The unit tests run
// them on the project's own message core and the event-flow check runs them on Windows'
// dialog manager; both read this one table and judge a run by the same rules, so the two
// platforms are held to the same scripts. Nothing here is timed: a run is judged by the
// order of what the handler saw and by what each event changed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/api/platform_types.h"

namespace scenarios {

// What one step of a script does to the running window.
enum class Act {
  Idle,      // nothing: the window runs on for a step
  PressKey,  // the key `message` pressed and released, as a person types it
  AltF4,     // Alt+F4 typed, with no window manager to take it
  CloseBox,  // the close box of the window's frame: the system close command
  Post,      // the message posted to the window
  Send,      // the message sent to the window
};

struct Step {
  Act act = Act::Idle;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// A platform call of the handler's that the run makes fail.
enum class Fault {
  None,
  TimerRefused,    // SetTimer fails
  SurfaceRefused,  // AddDrawingSurface fails
};

// The events that tell how a window ends, as the handler is given them.
enum class Mark { SystemClose, Close, Cancel, Ok, Destroy, FinalDestroy };

// What the screen showed at a point of the client area that every frame paints white.
enum class Sample { None, ButtonFace, White, Other };

struct Scenario {
  const char* name;
  std::vector<Step> steps;
  // The window is destroyed after this step was taken and before the next one.
  std::size_t endsAfterStep;
  // Every mark the handler is given from the first step on, in order.
  std::vector<Mark> route;
  Fault fault = Fault::None;
  // Where the animation starts: past the opening rest unless a scenario needs the rest.
  float startOffset = 1.0f;
  float startDirection = 1.0f;
};

// Where a frame's panels stand on the screen, read in a row above the ring, where nothing
// but the two panels and the white background show.
struct PanelColumns {
  int darkLeft = -1;    // the first dark column, or -1
  int lightRight = -1;  // one past the last light column, or -1
  bool operator==(const PanelColumns&) const = default;
};

constexpr int RowAboveTheRing = 125;

// `shownAt(x)` gives the colour the screen shows in that column of the row.
template <typename ShownAt>
PanelColumns PanelsInRow(int width, ShownAt shownAt) {
  PanelColumns columns;
  for (int x = 0; x < width; ++x) {
    const COLORREF shown = shownAt(x);
    if (shown == RGB(150, 150, 150) && columns.darkLeft < 0) columns.darkLeft = x;
    if (shown == RGB(235, 235, 235)) columns.lightRight = x + 1;
  }
  return columns;
}

// The panels of the frame at offset p on the 640 x 480 window: the dark one from 160 - p,
// the light one to 480 + p, each corner rounded to the nearest pixel, halves to even.
inline PanelColumns PanelsAtOffset(float p) {
  return {static_cast<int>(std::nearbyint(160.0 - p)), static_cast<int>(std::nearbyint(480.0 + p))};
}

inline std::string PanelsText(const PanelColumns& columns) {
  return "columns " + std::to_string(columns.darkLeft) + " to " +
         std::to_string(columns.lightRight);
}

// The message that stands in the log for a step of the script; the handler never sees it.
constexpr UINT StepTaken = WM_USER + 0x3F01;

// One event as the handler was given it, or a step of the script (message StepTaken,
// with the step's index in wParam).
struct Seen {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool visible = false;
  int depth = 0;  // handler calls under way when this one came
  float offsetBefore = 0.0f;
  float offsetAfter = 0.0f;
  int drawsDuring = 0;  // WM_DRAWITEMs the handler was given before this call returned
  // WM_DESTROY: the tick timer, running when it came, still ran when the handler returned.
  bool tickTimerLeftRunning = false;
  // WM_DESTROY: the drawing surface was still a window when the handler was given it.
  bool surfaceWasAWindow = false;
  // WM_SIZE, while the window is hidden: once one period had passed a tick was waiting.
  bool tickPendingWhileHidden = false;
  Sample sample = Sample::None;  // a step: what the screen showed as it was taken
  PanelColumns shownAfter;       // a tick: where the panels stood on the screen after it
};

struct RunRecord {
  std::vector<Seen> events;
  bool gaveUp = false;      // the window was still open long after the script ended
  bool imagesLeft = false;  // a surface's image was still held once the window was gone
};

// A script: a step of running, the act, two more steps of running, then Escape, which
// ends the window unless the act has already ended it.
inline std::vector<Step> ActThenEscape(Step act) {
  return {{}, act, {}, {}, {Act::PressKey, VK_ESCAPE}};
}

constexpr std::size_t ActStep = 1;
constexpr std::size_t EscapeStep = 4;

// The marks of ending by a cancel command: Escape, or a cancel from any sender.
inline std::vector<Mark> CancelRoute(std::vector<Mark> before = {}) {
  before.insert(before.end(), {Mark::Cancel, Mark::Close, Mark::Destroy, Mark::FinalDestroy});
  return before;
}

// The close box, Close on the system menu and Alt+F4: the toolkit ends the window itself
// on the system close command, so no cancel command is ever handled.
inline std::vector<Mark> SystemCloseRoute() {
  return {Mark::SystemClose, Mark::Close, Mark::Destroy, Mark::FinalDestroy};
}

inline const std::vector<Scenario>& AllScenarios() {
  static const std::vector<Scenario> all = {
      {"Escape", ActThenEscape({Act::PressKey, VK_ESCAPE}), ActStep, CancelRoute()},
      {"Enter", ActThenEscape({Act::PressKey, VK_RETURN}), EscapeStep, CancelRoute({Mark::Ok})},
      {"the close box", ActThenEscape({Act::CloseBox}), ActStep, SystemCloseRoute()},
      {"Alt+F4", ActThenEscape({Act::AltF4}), ActStep, SystemCloseRoute()},
      {"a cancel command with other high bits and a sender",
       ActThenEscape({Act::Post, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0xBEEF), 0x1234}), ActStep,
       CancelRoute()},
      {"an OK command", ActThenEscape({Act::Post, WM_COMMAND, IDOK, 0}), EscapeStep,
       CancelRoute({Mark::Ok})},
      // The platform's dialog handling turns the close into a queued cancel; the ending
      // sends another close, whose queued cancel is never handled.
      {"a plain close message", ActThenEscape({Act::Post, WM_CLOSE, 0, 0}), ActStep,
       CancelRoute({Mark::Close})},
      {"ticks of other timers",
       {{},
        {Act::Post, WM_TIMER, 0x10001, 0},
        {Act::Post, WM_TIMER, 0, 0},
        {Act::Post, WM_TIMER, 2, 0},
        {Act::Post, WM_TIMER, 0xFFFF0001u, 0},
        {Act::Send, WM_TIMER, 0x10001, 0},
        {Act::PressKey, VK_ESCAPE}},
       6,
       CancelRoute()},
      // Only the window's own destruction releases what the toolkit holds for it.
      {"a stray WM_NCDESTROY posted", ActThenEscape({Act::Post, WM_NCDESTROY, 0, 0}), EscapeStep,
       CancelRoute({Mark::FinalDestroy})},
      {"a stray WM_NCDESTROY sent", ActThenEscape({Act::Send, WM_NCDESTROY, 0, 0}), EscapeStep,
       CancelRoute({Mark::FinalDestroy})},
      {"SetTimer failing", ActThenEscape({}), EscapeStep, CancelRoute(), Fault::TimerRefused},
      {"AddDrawingSurface failing", ActThenEscape({}), EscapeStep, CancelRoute(),
       Fault::SurfaceRefused, 0.0f, 0.0f},
  };
  return all;
}

inline bool IsMark(const Seen& e, Mark* mark) {
  switch (e.message) {
    case WM_SYSCOMMAND:
      if ((e.wParam & 0xFFF0) != SC_CLOSE) return false;
      *mark = Mark::SystemClose;
      return true;
    case WM_CLOSE:
      *mark = Mark::Close;
      return true;
    case WM_COMMAND:
      if (LOWORD(e.wParam) != IDCANCEL && LOWORD(e.wParam) != IDOK) return false;
      *mark = LOWORD(e.wParam) == IDCANCEL ? Mark::Cancel : Mark::Ok;
      return true;
    case WM_DESTROY:
      *mark = Mark::Destroy;
      return true;
    case WM_NCDESTROY:
      *mark = Mark::FinalDestroy;
      return true;
    default:
      return false;
  }
}

inline const char* MarkName(Mark mark) {
  switch (mark) {
    case Mark::SystemClose:
      return "system close";
    case Mark::Close:
      return "close";
    case Mark::Cancel:
      return "cancel";
    case Mark::Ok:
      return "OK";
    case Mark::Destroy:
      return "destroy";
    case Mark::FinalDestroy:
      return "final destroy";
  }
  return "?";
}

inline std::string RouteText(const std::vector<Mark>& route) {
  std::string text;
  for (Mark mark : route) text += (text.empty() ? "" : ", ") + std::string(MarkName(mark));
  return "(" + text + ")";
}

inline bool IsTick(const Seen& e) {
  return e.message == WM_TIMER && e.wParam == TICK_TIMER_ID;
}

// Where the step's mark is in the log; the size of the log if it was never taken.
inline std::size_t StepIndex(const RunRecord& run, std::size_t step) {
  for (std::size_t at = 0; at < run.events.size(); ++at) {
    const Seen& e = run.events[at];
    if (e.message == StepTaken && e.wParam == step) return at;
  }
  return run.events.size();
}

// Everything the run did against what the scenario promises, one line a broken promise;
// empty when the run kept every promise.
inline std::vector<std::string> BrokenPromises(const Scenario& scenario, const RunRecord& run) {
  std::vector<std::string> broken;
  // Each broken promise is told once, however many events broke it.
  auto expect = [&broken](bool kept, const std::string& promise) {
    if (!kept && std::find(broken.begin(), broken.end(), promise) == broken.end()) {
      broken.push_back(promise);
    }
  };
  bool wrongFrameTold = false;
  const std::vector<Seen>& events = run.events;
  expect(!run.gaveUp, "the window ends at all");

  // The two direct calls of the modal run, while the window is hidden.
  expect(events.size() >= 2 && events[0].message == WM_INITDIALOG && !events[0].visible,
         "WM_INITDIALOG comes first, while the window is hidden");
  expect(events.size() >= 2 && events[1].message == WM_SIZE && !events[1].visible,
         "WM_SIZE comes second, while the window is hidden");
  const bool timerRuns = scenario.fault != Fault::TimerRefused;
  expect(events.size() < 2 || events[1].tickPendingWhileHidden == timerRuns,
         timerRuns ? "the timer runs before the window is shown"
                   : "no tick is ever waiting when SetTimer has failed");

  std::size_t ticks = 0;
  std::size_t draws = 0;
  bool destroyed = false;
  bool tickSeen = false;
  std::vector<Mark> route;
  const std::size_t firstStep = StepIndex(run, 0);
  for (std::size_t at = 0; at < events.size(); ++at) {
    const Seen& e = events[at];
    Mark mark;
    if (at >= firstStep && IsMark(e, &mark)) route.push_back(mark);
    if (e.message == WM_DRAWITEM) ++draws;
    if (e.message == WM_ACTIVATE) expect(false, "the handler never sees WM_ACTIVATE");
    if (IsTick(e)) {
      ++ticks;
      tickSeen = true;
      expect(e.visible, "ticks come only once the window is shown");
      expect(!destroyed, "no tick comes once WM_DESTROY has come");
      expect(e.depth == 0, "ticks never nest");
      expect(e.offsetAfter != e.offsetBefore, "every tick moves the split on");
      const int drawsOfATick = scenario.fault == Fault::SurfaceRefused ? 0 : 1;
      expect(e.drawsDuring == drawsOfATick, "every tick presents " + std::to_string(drawsOfATick) +
                                                " frame(s), not " + std::to_string(e.drawsDuring));
      // Each tick shows the frame of the offset it started with; without a surface the
      // screen keeps the dialog's background.
      const PanelColumns frame =
          scenario.fault == Fault::SurfaceRefused ? PanelColumns{} : PanelsAtOffset(e.offsetBefore);
      if (!wrongFrameTold && !(e.shownAfter == frame)) {
        wrongFrameTold = true;
        expect(false, "each tick shows the frame of its offset: from " +
                          std::to_string(e.offsetBefore) + ", " + PanelsText(frame) + ", not " +
                          PanelsText(e.shownAfter));
      }
    } else if (e.message == WM_TIMER) {
      expect(e.drawsDuring == 0 && e.offsetAfter == e.offsetBefore,
             "a WM_TIMER of timer " + std::to_string(e.wParam) + " draws and moves nothing");
    }
    if (e.message == WM_DESTROY) {
      expect(!destroyed, "WM_DESTROY comes once");
      destroyed = true;
      expect(!e.tickTimerLeftRunning, "the handler stops its tick timer on WM_DESTROY");
      // The handler stops its timer while the window and its surface still exist; the
      // toolkit takes the surface away only after that.
      if (scenario.fault != Fault::SurfaceRefused) {
        expect(e.surfaceWasAWindow, "the surface is still a window when WM_DESTROY comes");
      }
    }
    if (e.message == StepTaken) {
      if (e.sample == Sample::None) continue;
      const Sample shown =
          tickSeen && scenario.fault == Fault::None ? Sample::White : Sample::ButtonFace;
      expect(e.sample == shown,
             "the screen shows " +
                 std::string(shown == Sample::White ? "a frame" : "the button face") + " at step " +
                 std::to_string(e.wParam));
    }
  }
  expect(destroyed, "the window is destroyed");
  expect(!events.empty() && events.back().message == WM_NCDESTROY,
         "WM_NCDESTROY is the last event the handler is given");
  expect(route == scenario.route,
         "the handler is given " + RouteText(scenario.route) + ", not " + RouteText(route));
  if (scenario.fault == Fault::TimerRefused) {
    expect(ticks == 0, "no tick comes when SetTimer has failed");
  } else {
    expect(ticks > 0, "ticks come");
  }
  if (scenario.fault == Fault::SurfaceRefused)
    expect(draws == 0, "nothing is drawn without a surface");

  std::size_t destroyedAt = events.size();
  for (std::size_t at = 0; at < events.size(); ++at) {
    if (events[at].message == WM_DESTROY) destroyedAt = at;
  }
  expect(StepIndex(run, scenario.endsAfterStep) < destroyedAt &&
             destroyedAt < StepIndex(run, scenario.endsAfterStep + 1),
         "the window ends after step " + std::to_string(scenario.endsAfterStep) +
             " and before the next");
  expect(!run.imagesLeft, "the surface's image is released with the window");
  return broken;
}

}  // namespace scenarios
