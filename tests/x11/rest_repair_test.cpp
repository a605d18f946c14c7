// While the program rests, its thread handles nothing, yet the window keeps its picture:
// whatever part the screen loses meanwhile is drawn again at once from the last frame, by
// the server where it keeps the window's hidden parts, by the program's display layer
// where it does not. Each check is made in the first rest, which follows the window's
// mapping: it cannot end before 500 ms after a moment the test saw the window not yet
// mapped, so a look at the lost part that came back before then and showed the rest's
// frame there saw it drawn again during the rest. (Right after the rest the program
// draws what was lost anyway, for an instant before the next tick; that instant comes
// later.) Only the lost part is looked at, so that each look is cheap enough for a
// loaded machine under the sanitizers. On a screen scaled twice over, the lost part's
// edges cut through the picture's 2 x 2 blocks, and what is drawn again is still exactly
// the blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "other_client.h"
#include "picture_blocks.h"
#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"
#include "scaled_picture.h"
#include "window_managers.h"
#include "window_mapping.h"

namespace {

using platform::raster::Rgb;
using Clock = std::chrono::steady_clock;

// In no frame, so that the covering window is told from the picture.
constexpr Rgb CoverColour{255, 0, 0};
// Part of the client area, across the ring and both panels.
constexpr ScreenRect CoveredPart{100, 80, 300, 200};
// A rest that can end before the test has done its part proves nothing either way; the
// test then starts the program again for another first rest, saying so.
constexpr int Attempts = 5;
// The program's first rest, from its first frame.
constexpr std::chrono::milliseconds RestLength{500};
// The least of the rest that must be left once the screen has given back what it hid for
// a picture not whole again by the rest's end to count against the program: it draws the
// lost part again in 5 to 25 ms, and one look at that part takes tens of milliseconds (a
// whole window scaled twice over, up to about 80 ms on a loaded machine under the
// sanitizers). A give-back later than that in the rest is the test's lateness, as a rest
// over before the test could look is.
constexpr std::chrono::milliseconds LeastRestLeft{150};

struct Screen {
  const char* name;
  // Added to the default screen's server options; with none the test uses the default
  // desktop, whose server keeps the hidden parts of a window that asks for it.
  std::vector<std::string> serverOptions;
  // The desktop's Xft.dpi, and the scale it gives, on a screen with room for it.
  const char* dotsPerInch = nullptr;
  int scale = 1;
};

void PrintTo(const Screen& screen, std::ostream* out) {
  *out << screen.name;
}

const Screen Screens[] = {
    {"KeepingHiddenParts", {}},
    {"KeepingNothing", {"-bs"}},
    {"ScaledTwiceKeepingNothing", {"-bs"}, "192", 2},
};

enum class Outcome {
  Kept,     // the rest's frame whole again, while the rest went on
  Lost,     // the rest ended with the lost part not drawn again
  TooLate,  // the rest could be over before the test could look
};

// The part of the client area that a window passing over it covers: on a scaled screen
// the same part of the picture, one pixel of the screen to the right and down, so that its
// edges cut through blocks.
ScreenRect PassedOver(int scale) {
  return {CoveredPart.left * scale + (scale - 1), CoveredPart.top * scale + (scale - 1),
          CoveredPart.width * scale, CoveredPart.height * scale};
}

// What the test reads of the client area: the lost part, or all of it where the window
// lost all of it (a window of another size then reads as another number of pixels).
using Look = std::function<std::optional<std::vector<Rgb>>()>;

// Looks at the lost part until a look that came back before `restEndsNoEarlier` shows the
// rest's frame there, or that moment has passed. The moment that look came back; none if
// no look did.
std::optional<Clock::time_point> WatchUntilWhole(const DesktopProbe& probe, const Look& look,
                                                 const std::vector<Rgb>& restFrame,
                                                 Clock::time_point restEndsNoEarlier) {
  std::optional<Clock::time_point> whole;
  probe.WaitFor([&] {
    const std::optional<std::vector<Rgb>> shot = look();
    const Clock::time_point back = Clock::now();
    if (back >= restEndsNoEarlier) return true;
    if (shot && *shot == restFrame) whole = back;
    return whole.has_value();
  });
  return whole;
}

class RepairDuringRest : public testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    // The window takes its scale only where the screen has room for it with its frame.
    if (GetParam().scale > 1) SKIP_WHERE_THE_WINDOW_MANAGER_CANNOT("ScreenSize");
    std::string why;
    restFrame_ = FrameToolPicture("0", &why);
    ASSERT_TRUE(restFrame_) << why;
    restFrame_ = ScaledUp(*restFrame_, GetParam().scale);
    if (!GetParam().serverOptions.empty()) {
      std::vector<std::string> options =
          GetParam().dotsPerInch ? ScreenRoomyForEveryScale : Desktop::DefaultScreen;
      options.insert(options.end(), GetParam().serverOptions.begin(),
                     GetParam().serverOptions.end());
      desktop_ = Desktop::Start(options, &why);
      ASSERT_TRUE(desktop_) << why;
    }
    probe_ = std::make_unique<DesktopProbe>(DisplayName());
    if (GetParam().dotsPerInch) {
      probe_->SetResources(ResourcesWithDotsPerInch(GetParam().dotsPerInch));
    }
  }

  std::string DisplayName() const {
    return desktop_ ? desktop_->DisplayName() : PrivateDesktop::DisplayName();
  }

  // What the test reads of the client area: the part given, or all of it.
  Look LookAt(WindowId window, const std::optional<ScreenRect>& part) const {
    return [this, window, part] {
      return part ? probe_->Screenshot(window, *part) : probe_->Screenshot(window);
    };
  }

  // Starts the program and returns once its first frame is on the screen, in the rest
  // that follows it. `restEndsNoEarlier` is 500 ms after a moment the window was not yet
  // mapped: the program draws its first frame, and then rests, once it has seen the window
  // mapped. None, without a failure, where the window was mapped before the watch could see
  // it (its reason in *missed).
  std::unique_ptr<RunningProgram> StartResting(WindowId* window,
                                               Clock::time_point* restEndsNoEarlier,
                                               std::string* missed) {
    MappingWatch watch(DisplayName());
    auto program = std::make_unique<RunningProgram>(*probe_, DisplayName());
    std::string why;
    const std::optional<MappingWatch::Mapped> mapped =
        watch.WaitForMapping(program->process().pid(), Patience, &why);
    std::string whyNotShown;
    EXPECT_TRUE(program->WaitUntilShown(&whyNotShown)) << whyNotShown;
    if (!mapped) {
      EXPECT_TRUE(program->window() != 0) << why;
      *missed = why;
      return nullptr;
    }
    *restEndsNoEarlier = mapped->notYet + RestLength;
    *window = program->window();
    // The frame is looked for in the part that a window passes over, whatever is lost
    // later: a look at all of a window scaled twice over would take much of the rest. The
    // part is the rest's frame in the first rest only (the ticks around it draw others);
    // a later rest that shows it again comes after the moment the first can end, which
    // leaves the test too late.
    const ScreenRect looked = PassedOver(GetParam().scale);
    const std::vector<Rgb> restFramePart = RestFramePart(looked);
    const Look look = LookAt(*window, looked);
    const bool shown = probe_->WaitFor([&] {
      const std::optional<std::vector<Rgb>> shot = look();
      return shot && *shot == restFramePart;
    });
    EXPECT_TRUE(shown) << "the client area never showed the first rest's frame";
    if (!shown) return nullptr;
    return program;
  }

  // The rest's frame in the part given, or all of it.
  std::vector<Rgb> RestFramePart(const std::optional<ScreenRect>& part) const {
    return part ? AreaPixels(*restFrame_, *part) : restFrame_->pixels;
  }

  // Starts the program and, in its first rest, does to its window what `disturb` does,
  // then watches the part of it that was lost (all of it without a part) come back; again
  // with a new first rest while the rest was over too soon, up to Attempts times.
  // `disturb` may fail the test.
  Outcome InFirstRest(const std::optional<ScreenRect>& part,
                      const std::function<void(WindowId)>& disturb, Clock::duration* took) {
    const std::vector<Rgb> restFrame = RestFramePart(part);
    Outcome outcome = Outcome::TooLate;
    std::string tooLate;
    for (int attempt = 0; attempt < Attempts && outcome == Outcome::TooLate; ++attempt) {
      if (attempt > 0) {
        std::printf("first rest %d of %d: %s; the program is started again for another\n", attempt,
                    Attempts, tooLate.c_str());
      }
      WindowId window = 0;
      Clock::time_point restEndsNoEarlier;
      std::unique_ptr<RunningProgram> program = StartResting(&window, &restEndsNoEarlier, &tooLate);
      if (HasFailure()) return Outcome::Lost;
      if (!program) continue;
      disturb(window);
      if (HasFatalFailure()) return Outcome::Lost;
      const Clock::time_point givenBack = Clock::now();
      const std::optional<Clock::time_point> whole =
          WatchUntilWhole(*probe_, LookAt(window, part), restFrame, restEndsNoEarlier);
      restLeft_ = restEndsNoEarlier - givenBack;
      if (whole) {
        *took = *whole - givenBack;
        outcome = Outcome::Kept;
      } else {
        outcome = restLeft_ < LeastRestLeft ? Outcome::TooLate : Outcome::Lost;
        tooLate = "the rest could end before the test had done its part";
      }
    }
    return outcome;
  }

  void Report(Outcome outcome, Clock::duration took, const char* what) {
    ASSERT_NE(outcome, Outcome::TooLate)
        << "in " << Attempts << " first rests the test could not " << what << " in time";
    const auto ms = [](Clock::duration duration) {
      return std::chrono::duration<double, std::milli>(duration).count();
    };
    ASSERT_EQ(outcome, Outcome::Kept)
        << "the lost part was not drawn again in the " << ms(restLeft_)
        << " ms that the rest had at least left when the screen gave it back";
    std::printf(
        "picture whole again %.1f ms after it was given back, with at least %.1f ms of "
        "the rest left then\n",
        ms(took), ms(restLeft_));
    RecordProperty("repair_ms", std::to_string(ms(took)));
  }

  std::unique_ptr<Desktop> desktop_;
  std::unique_ptr<DesktopProbe> probe_;
  std::optional<RgbImage> restFrame_;
  // The least of the rest left at the last give-back.
  Clock::duration restLeft_{};
};

TEST_P(RepairDuringRest, WindowPassingOverLeavesTheFrame) {
  SKIP_WHERE_THE_WINDOW_MANAGER_CANNOT("WindowPassingOver");
  Clock::duration took{};
  const ScreenRect part = PassedOver(GetParam().scale);
  const Outcome outcome = InFirstRest(
      part,
      [&](WindowId window) {
        const ScreenRect client = probe_->ClientRect(window);
        const ScreenRect onScreen{client.left + part.left, client.top + part.top, part.width,
                                  part.height};
        OtherClient other(DisplayName());
        other.Cover(onScreen, CoverColour);
        // The cover is seen on the screen before it goes, so that the window did lose that
        // part.
        const bool covered = probe_->WaitFor([&] {
          const auto shot = probe_->Screenshot(probe_->root(), onScreen);
          return shot && std::all_of(shot->begin(), shot->end(),
                                     [](Rgb pixel) { return pixel == CoverColour; });
        });
        ASSERT_TRUE(covered) << "the covering window never showed on the screen";
        other.Uncover();
      },
      &took);
  if (HasFatalFailure()) return;
  Report(outcome, took, "cover the window and take the cover away");
}

TEST_P(RepairDuringRest, MinimisedAndRestoredShowsTheFrame) {
  SKIP_WHERE_THE_WINDOW_MANAGER_CANNOT("MinimisedDuringRest");
  Clock::duration took{};
  const Outcome outcome = InFirstRest(
      std::nullopt,
      [&](WindowId window) {
        OtherClient other(DisplayName());
        other.Minimise(window);
        // A window manager that never does, as the window asks for no minimise box, is
        // listed in the table of checks a window manager cannot pass.
        ASSERT_TRUE(probe_->WaitFor([&] { return !probe_->IsShowing(window); }))
            << "the window manager did not minimise the window";
        // Restored as a taskbar does it.
        probe_->SendToRoot(window, "_NET_ACTIVE_WINDOW", {2, 0, 0, 0, 0});
        ASSERT_TRUE(probe_->WaitFor([&] { return probe_->IsShowing(window); }))
            << "the window manager never restored the window";
      },
      &took);
  if (HasFatalFailure()) return;
  // A window manager that takes longer to minimise and restore a window than a rest lasts
  // (one that animates it, say) leaves nothing to check.
  if (outcome == Outcome::TooLate) {
    GTEST_SKIP() << "in " << Attempts << " first rests the window manager never restored the "
                 << "window before the rest was over";
  }
  Report(outcome, took, "minimise and restore the window");
}

// A window manager that grants another client's request for a size makes the window that
// size during the rest too: the window puts its own size back at once, without waiting
// for the rest to end, and shows its whole picture (a picture seen whole is one of
// 640 x 480, or 1280 x 960 at scale 2). Under a window manager that refuses the request
// the size never changes, and the picture stays whole all the same.
TEST_P(RepairDuringRest, SizeImposedFromOutsideIsPutBackAtOnce) {
  Clock::duration took{};
  const Outcome outcome = InFirstRest(
      std::nullopt,
      [&](WindowId window) {
        probe_->RequestSize(window, 800, 600);
        ASSERT_TRUE(probe_->RoundTripThroughWindowManager());
      },
      &took);
  if (HasFatalFailure()) return;
  Report(outcome, took, "ask for another size");
}

INSTANTIATE_TEST_SUITE_P(Servers, RepairDuringRest, testing::ValuesIn(Screens),
                         [](const testing::TestParamInfo<Screen>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
