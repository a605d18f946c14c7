// Screens other than the default one: without shared memory and in 16-bit colour the
// window shows the frame of offset 0 as the frame tool draws it, to the precision of the
// screen; a screen the program cannot draw on is refused in one line before any window
// appears.
#include <gtest/gtest.h>

#include "private_desktop.h"
#include "reference_frame.h"
#include "running_program.h"

namespace {

using platform::raster::Rgb;

constexpr Rgb ButtonFace{240, 240, 240};

// How many bits of each channel the screen keeps; the probe reads channels as stored.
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

class DrawableScreen : public testing::TestWithParam<Screen> {};

TEST_P(DrawableScreen, FirstRestShowsTheFrameOfOffsetZero) {
  const Screen& screen = GetParam();
  std::string why;
  std::optional<RgbImage> expected = FrameToolPicture("0", &why);
  ASSERT_TRUE(expected) << why;
  for (Rgb& pixel : expected->pixels) pixel = screen.precision.Reduce(pixel);

  std::unique_ptr<Desktop> desktop = Desktop::Start(screen.serverOptions, &why);
  ASSERT_TRUE(desktop) << why;
  DesktopProbe probe(desktop->DisplayName());
  RunningProgram program(probe, desktop->DisplayName());
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  const std::optional<std::vector<Rgb>> shown =
      FirstDrawnPicture(probe, program.window(), screen.precision.Reduce(ButtonFace));
  ASSERT_TRUE(shown) << "the client area never showed anything but the button face";

  const ScreenRect client = probe.ClientRect(program.window());
  ASSERT_EQ(client.width, expected->width);
  ASSERT_EQ(client.height, expected->height);
  EXPECT_EQ(PictureDifferences(*shown, *expected), "");
  EXPECT_EQ(SharedMemoryCreatedBy(program.process().pid()).empty(), !screen.sharedMemory);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DrawableScreen,
    testing::Values(Screen{"WithoutSharedMemory",
                           {"-screen", "0", "1280x1024x24", "-extension", "MIT-SHM"},
                           {8, 8, 8},
                           false},
                    // Xvfb's 16-bit visual keeps 5 bits of red, 6 of green and 5 of blue.
                    Screen{"SixteenBitColour", {"-screen", "0", "1280x1024x16"}, {5, 6, 5}, true},
                    Screen{"SixteenBitColourWithoutSharedMemory",
                           {"-screen", "0", "1280x1024x16", "-extension", "MIT-SHM"},
                           {5, 6, 5},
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
