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
  const Screen& screen = GetParam();
  std::string why;
  std::optional<RgbImage> expected = ExpectedPicture(&why);
  ASSERT_TRUE(expected) << why;

  std::unique_ptr<Desktop> desktop = Desktop::Start(screen.serverOptions, &why);
  ASSERT_TRUE(desktop) << why;
  DesktopProbe probe(desktop->DisplayName());
  RunningProgram program(probe, desktop->DisplayName());
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  const std::optional<std::vector<Rgb>> shown =
      FirstDrawnPicture(probe, desktop->DisplayName(), program.window());
  ASSERT_TRUE(shown) << "the client area never showed anything but the button face";

  const ScreenRect client = probe.ClientRect(program.window());
  ASSERT_EQ(client.width, expected->width);
  ASSERT_EQ(client.height, expected->height);
  EXPECT_EQ(PictureDifferences(*shown, *expected), "");
  EXPECT_EQ(SharedMemoryCreatedBy(program.process().pid()).empty(), !screen.sharedMemory);
}

// A window laid over the program's and taken away again: what it covered is drawn again,
// the still parts too, which no frame that follows changes. So the next rest shows the
// frame of offset 0 exactly.
TEST_P(DrawableScreen, WhatAnotherWindowCoveredIsDrawnAgainExactly) {
  const Screen& screen = GetParam();
  std::string why;
  std::optional<RgbImage> expected = ExpectedPicture(&why);
  ASSERT_TRUE(expected) << why;

  std::unique_ptr<Desktop> desktop = Desktop::Start(screen.serverOptions, &why);
  ASSERT_TRUE(desktop) << why;
  DesktopProbe probe(desktop->DisplayName());
  RunningProgram program(probe, desktop->DisplayName());
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  ASSERT_TRUE(FirstDrawnPicture(probe, desktop->DisplayName(), program.window()));

  // Over white, the dark panel and the ring, at the top left of the client area.
  const ScreenRect client = probe.ClientRect(program.window());
  CoveringWindow cover(desktop->DisplayName(), {client.left + 20, client.top + 10, 300, 300});
  cover.Cover();
  cover.Lift();

  std::vector<Rgb> shown;
  const bool exact = probe.WaitFor([&] {
    std::optional<std::vector<Rgb>> shot =
        ReadClientAtEightBits(desktop->DisplayName(), program.window());
    if (!shot) return false;
    shown = std::move(*shot);
    return PictureDifferences(shown, *expected).empty();
  });
  EXPECT_TRUE(exact) << "no rest showed the frame of offset 0; the last picture: "
                     << PictureDifferences(shown, *expected);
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
