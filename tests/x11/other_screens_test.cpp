// Screens of every kind the program draws on: with and without shared memory, in 16-bit
// colour and with 10 bits a channel, the window shows the frame of offset 0 as the frame
// tool draws it, to the precision of the screen, and a part of it that another window
// lay over is drawn again exactly. A screen the program cannot draw on is refused in one
// line before any window appears.
#include <gtest/gtest.h>

#include <algorithm>

#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"
#include "screen_readback.h"

namespace {

using platform::raster::Rgb;

constexpr Rgb ButtonFace{240, 240, 240};

// How many bits of each channel the screen keeps, as it reads back: channels of up to 8
// bits as stored, deeper ones at 8 bits.
struct Precision {
  int red;
  int green;
  int blue;

  Rgb Reduce(Rgb colour) const {
    return {static_cast<std::uint8_t>(colour.red >> (8 - red)),
            static_cast<std::uint8_t>(colour.green >> (8 - green)),
            static_cast<std::uint8_t>(colour.blue >> (8 - blue))};
  }
};

struct Screen {
  const char* name;
  std::vector<std::string> serverOptions;
  Precision precision;
  bool sharedMemory;
};

void PrintTo(const Screen& screen, std::ostream* out) {
  *out << screen.name;
}

class DrawableScreen : public testing::TestWithParam<Screen> {
 protected:
  // The frame tool's picture of offset 0, at the precision of the screen.
  std::optional<RgbImage> ExpectedPicture(std::string* why) const {
    std::optional<RgbImage> expected = FrameToolPicture("0", why);
    if (expected) {
      for (Rgb& pixel : expected->pixels) pixel = GetParam().precision.Reduce(pixel);
    }
    return expected;
  }
  // Starts a desktop of this kind of screen and the program on it, and returns once the
  // window is shown; with the frame tool's picture in expected_.
  void StartShown() {
    std::string why;
    expected_ = ExpectedPicture(&why);
    ASSERT_TRUE(expected_) << why;
    desktop_ = Desktop::Start(GetParam().serverOptions, &why);
    ASSERT_TRUE(desktop_) << why;
    probe_ = std::make_unique<DesktopProbe>(desktop_->DisplayName());
    program_ = std::make_unique<RunningProgram>(*probe_, desktop_->DisplayName());
    ASSERT_TRUE(program_->WaitUntilShown(&why)) << why;
  }

  std::optional<RgbImage> expected_;
  std::unique_ptr<Desktop> desktop_;
  std::unique_ptr<DesktopProbe> probe_;
  std::unique_ptr<RunningProgram> program_;

  // The client area, read at 8 bits, once the program has drawn into it.
  std::optional<std::vector<Rgb>> FirstDrawnPicture(const DesktopProbe& probe,
                                                    const std::string& displayName,
                                                    WindowId window) const {
    return ::FirstDrawnPicture(
        probe, [&] { return ReadClientAtEightBits(displayName, window); },
        GetParam().precision.Reduce(ButtonFace));
  }
};

TEST_P(DrawableScreen, FirstRestShowsTheFrameOfOffsetZero) {
  ASSERT_NO_FATAL_FAILURE(StartShown());
  const std::optional<std::vector<Rgb>> shown =
      FirstDrawnPicture(*probe_, desktop_->DisplayName(), program_->window());
  ASSERT_TRUE(shown) << "the client area never showed anything but the button face";

  const ScreenRect client = probe_->ClientRect(program_->window());
  ASSERT_EQ(client.width, expected_->width);
  ASSERT_EQ(client.height, expected_->height);
  EXPECT_EQ(PictureDifferences(*shown, *expected_), "");
  EXPECT_EQ(SharedMemoryCreatedBy(program_->process().pid()).empty(), !GetParam().sharedMemory);
}

// A window laid over the program's and taken away again: what it covered is drawn again,
// the still parts too, which no frame that follows changes. So the next rest shows the
// frame of offset 0 exactly.
TEST_P(DrawableScreen, WhatAnotherWindowCoveredIsDrawnAgainExactly) {
  ASSERT_NO_FATAL_FAILURE(StartShown());
  ASSERT_TRUE(FirstDrawnPicture(*probe_, desktop_->DisplayName(), program_->window()));

  // Over white, the dark panel and the ring, at the top left of the client area.
  const ScreenRect client = probe_->ClientRect(program_->window());
  CoveringWindow cover(desktop_->DisplayName(), {client.left + 20, client.top + 10, 300, 300});
  cover.Cover();
  cover.Lift();

  std::vector<Rgb> shown;
  const bool exact = probe_->WaitFor([&] {
    std::optional<std::vector<Rgb>> shot =
        ReadClientAtEightBits(desktop_->DisplayName(), program_->window());
    if (!shot) return false;
    shown = std::move(*shot);
    return PictureDifferences(shown, *expected_).empty();
  });
  EXPECT_TRUE(exact) << "no rest showed the frame of offset 0; the last picture: "
                     << PictureDifferences(shown, *expected_);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DrawableScreen,
    testing::Values(Screen{"Default", {"-screen", "0", "1280x1024x24"}, {8, 8, 8}, true},
                    Screen{"WithoutSharedMemory",
                           {"-screen", "0", "1280x1024x24", "-extension", "MIT-SHM"},
                           {8, 8, 8},
                           false},
                    // Xvfb's 16-bit visual keeps 5 bits of red, 6 of green and 5 of blue.
                    Screen{"SixteenBitColour", {"-screen", "0", "1280x1024x16"}, {5, 6, 5}, true},
                    Screen{"SixteenBitColourWithoutSharedMemory",
                           {"-screen", "0", "1280x1024x16", "-extension", "MIT-SHM"},
                           {5, 6, 5},
                           false},
                    // 10 bits for each of red, green and blue, read back at 8.
                    Screen{"ThirtyBitColour", {"-screen", "0", "1280x1024x30"}, {8, 8, 8}, true},
                    Screen{"ThirtyBitColourWithoutSharedMemory",
                           {"-screen", "0", "1280x1024x30", "-extension", "MIT-SHM"},
                           {8, 8, 8},
                           false}),
    [](const testing::TestParamInfo<Screen>& info) { return info.param.name; });

TEST(UndrawableScreen, EightBitPseudoColourIsRefusedInOneLineWithoutAWindow) {
  std::string why;
  std::unique_ptr<Desktop> desktop = Desktop::Start({"-screen", "0", "1024x768x8"}, &why);
  ASSERT_TRUE(desktop) << why;
  DesktopProbe probe(desktop->DisplayName());
  ChildProcess program(ChildOptions{{QUORVANTEL_BINARY}, {{"DISPLAY", desktop->DisplayName()}}});

  // Until it ends, the window manager must never be given a window of the program.
  bool windowSeen = false;
  std::optional<int> status;
  probe.WaitFor([&] {
    windowSeen = windowSeen || probe.ClientWindowOf(program.pid()).has_value();
    status = program.WaitForExit(std::chrono::milliseconds(0));
    return status.has_value();
  });
  ASSERT_TRUE(status) << "the program is still running";
  EXPECT_EQ(*status, 1);
  EXPECT_FALSE(windowSeen);

  const std::string errors = program.Stderr();
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "not one line:\n" << errors;
  EXPECT_EQ(errors.rfind("quorvantel: ", 0), 0u) << errors;
  EXPECT_NE(errors.find('"' + desktop->DisplayName() + '"'), std::string::npos) << errors;
  EXPECT_NE(errors.find("PseudoColor"), std::string::npos) << "does not say why:\n" << errors;
}

}  // namespace
