// While the program rests, its thread handles nothing, yet the window keeps its picture:
// whatever part the screen loses meanwhile is drawn again at once from the last frame, by
// the server where it keeps the window's hidden parts, by the program's display layer
// where it does not. Each check is made in the first rest: its frame, at offset 0, is
// shown at no other tick, so that a picture seen whole again proves the rest still on
// (the ticks next to every later rest draw the same picture as the rest itself). On a
// screen scaled twice over, the lost part's edges cut through the picture's 2 x 2 blocks,
// and what is drawn again is still exactly the blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>

#include "other_client.h"
#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"
#include "scaled_picture.h"
#include "window_managers.h"

namespace {

using platform::raster::Rgb;
using Clock = std::chrono::steady_clock;

constexpr Rgb ButtonFace{240, 240, 240};
// In no frame, so that the covering window is told from the picture.
constexpr Rgb CoverColour{255, 0, 0};
// Part of the client area, across the ring and both panels.
constexpr ScreenRect CoveredPart{100, 80, 300, 200};
// A rest that ends before the test has done its part proves nothing either way; the test
// then starts the program again for another first rest.
constexpr int Attempts = 5;
// The program's first rest, from its first frame.
constexpr std::chrono::milliseconds RestLength{500};
// The least of the rest that must be left once the screen has given back what it hid for
// a picture not whole again by the rest's end to count against the program: it draws the
// lost part again in 5 to 25 ms, and the test takes two full readings of the screen (tens
// of milliseconds each at scale 2 on a loaded machine) to see it whole twice running. A
// give-back later than that in the rest is the test's lateness, as a rest over before the
// test could look is.
constexpr std::chrono::milliseconds LeastRestLeft{200};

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
  TooLate,  // the rest was over before the test could look
};

// Whether a first rest's outcome calls for another: where the test itself was too late
// to disturb the window within the rest, which says nothing of the program. Under the
// sanitizers the program draws several times slower, and on a loaded machine a repair of
// a screen scaled twice over can take the rest of a rest that began late: there a rest that
// ended before the picture was whole again is tried again too, saying so, and only a
// repair missing from every rest fails. That hides no fault: the tree without them holds
// each repair to its first rest, and fails it there.
bool Again(Outcome outcome) {
#ifdef QUORVANTEL_SANITIZED
  return outcome == Outcome::TooLate || outcome == Outcome::Lost;
#else
  return outcome == Outcome::TooLate;
#endif
}

// Whether the halves stand apart, so that the rest is over: the two columns either side
// of the centre line show the white between the panels, in the rows above the ring. A
// part of the window that nobody has drawn again is never white.
bool HalvesApart(const std::vector<Rgb>& shot, int width, int scale) {
  constexpr Rgb White{255, 255, 255};
  for (int y = 120 * scale; y < 140 * scale; ++y) {
    for (int x = 319 * scale; x < 321 * scale; ++x) {
      if (shot[static_cast<std::size_t>(y) * width + x] == White) return true;
    }
  }
  return false;
}

// Watches the client area once the screen has given back what it hid (the cover gone, the
// window restored), until it shows the rest's frame whole twice running, or the halves
// apart. Right after the rest the program draws the whole window again for an instant
// before the next tick; twice running rules that instant out.
Outcome WatchUntilWhole(const DesktopProbe& probe, WindowId window, const RgbImage& restFrame,
                        int scale, Clock::duration* took) {
  const Clock::time_point start = Clock::now();
  bool partSeenMissing = false;
  bool wholeSeen = false;
  Outcome outcome = Outcome::Lost;
  probe.WaitFor([&] {
    const std::optional<std::vector<Rgb>> shot = probe.Screenshot(window);
    if (!shot) return false;
    // A window of another size shows bare background beside its picture, or a part of it.
    if (shot->size() != restFrame.pixels.size()) {
      partSeenMissing = true;
      wholeSeen = false;
      return false;
    }
    if (*shot == restFrame.pixels) {
      if (wholeSeen) {
        outcome = Outcome::Kept;
        return true;
      }
      wholeSeen = true;
      *took = Clock::now() - start;
      return false;
    }
    if (HalvesApart(*shot, restFrame.width, scale)) {
      outcome = partSeenMissing ? Outcome::Lost : Outcome::TooLate;
      return true;
    }
    // Still resting, with part of the picture missing.
    partSeenMissing = true;
    wholeSeen = false;
    return false;
  });
  return outcome;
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

  // Starts the program and returns once its first frame is on the screen, in the rest
  // that follows it; `firstSeen` is when the test saw that frame, which is no earlier than
  // the rest began.
  std::unique_ptr<RunningProgram> StartResting(WindowId* window, Clock::time_point* firstSeen) {
    auto program = std::make_unique<RunningProgram>(*probe_, DisplayName());
    std::string why;
    EXPECT_TRUE(program->WaitUntilShown(&why)) << why;
    *window = program->window();
    const std::optional<std::vector<Rgb>> first = FirstDrawnPicture(*probe_, *window, ButtonFace);
    *firstSeen = Clock::now();
    EXPECT_TRUE(first) << "the client area never showed anything but the button face";
    if (!first) return nullptr;
    EXPECT_EQ(PictureDifferences(*first, *restFrame_), "") << "the first frame is not offset 0's";
    return program;
  }

  // Starts the program and, in its first rest, does to its window what `disturb` does,
  // then watches the picture come back; again with a new first rest while the rest was
  // over too soon, up to Attempts times. `disturb` may fail the test.
  Outcome InFirstRest(const std::function<void(WindowId)>& disturb, Clock::duration* took) {
    Outcome outcome = Outcome::TooLate;
    for (int attempt = 0; attempt < Attempts && Again(outcome); ++attempt) {
      if (attempt > 0) {
        std::printf("first rest %d of %d %s; the program is started again for another\n", attempt,
                    Attempts,
                    outcome == Outcome::TooLate
                        ? "was over before the test had done its part"
                        : "ended before the picture was whole again, under the sanitizers");
      }
      WindowId window = 0;
      Clock::time_point firstSeen;
      std::unique_ptr<RunningProgram> program = StartResting(&window, &firstSeen);
      if (!program) return Outcome::Lost;
      disturb(window);
      if (HasFatalFailure()) return Outcome::Lost;
      const Clock::time_point givenBack = Clock::now();
      outcome = WatchUntilWhole(*probe_, window, *restFrame_, GetParam().scale, took);
      // The rest ended no later than RestLength after the test saw its first frame.
      if (outcome == Outcome::Lost && firstSeen + RestLength - givenBack < LeastRestLeft) {
        outcome = Outcome::TooLate;
      }
    }
    return outcome;
  }

  void Report(Outcome outcome, Clock::duration took, const char* what) {
    ASSERT_NE(outcome, Outcome::TooLate)
        << "in " << Attempts << " first rests the test could not " << what << " in time";
    ASSERT_EQ(outcome, Outcome::Kept) << "the rest ended before the window's picture was whole";
    const auto ms = std::chrono::duration<double, std::milli>(took).count();
    std::printf("picture whole again %.1f ms after it was given back\n", ms);
    RecordProperty("repair_ms", std::to_string(ms));
  }

  std::unique_ptr<Desktop> desktop_;
  std::unique_ptr<DesktopProbe> probe_;
  std::optional<RgbImage> restFrame_;
};

TEST_P(RepairDuringRest, WindowPassingOverLeavesTheFrame) {
  SKIP_WHERE_THE_WINDOW_MANAGER_CANNOT("WindowPassingOver");
  Clock::duration took{};
  const Outcome outcome = InFirstRest(
      [&](WindowId window) {
        // On a scaled screen the same part of the picture, one pixel of the screen to the
        // right and down, so that its edges cut through blocks.
        const int k = GetParam().scale;
        const ScreenRect client = probe_->ClientRect(window);
        const ScreenRect onScreen{client.left + CoveredPart.left * k + (k - 1),
                                  client.top + CoveredPart.top * k + (k - 1), CoveredPart.width * k,
                                  CoveredPart.height * k};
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
