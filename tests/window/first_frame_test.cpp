// What the window shows first is the frame for the split offset 0, pixel for pixel as the
// frame tool draws it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "png_file.h"
#include "shown_program.h"

namespace {

using platform::raster::Rgb;

constexpr Rgb ButtonFace{240, 240, 240};

class ReferenceFrame : public testing::Test {
 protected:
  void SetUp() override {
    char directory[] = "/tmp/window-tests-frame-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    directory_ = directory;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string directory_;
};

std::string Describe(const Rgb& colour) {
  std::ostringstream text;
  text << "(" << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue} << ")";
  return text.str();
}

TEST_F(ReferenceFrame, FirstRestShowsTheFrameOfOffsetZero) {
  // The reference is made first: the first frame rests on the screen only half a second.
  const std::string path = directory_ + "/offset0.png";
  std::string errors;
  ASSERT_EQ(RunToEnd({QUORVANTEL_FRAME_BINARY, "0", path}, &errors), 0) << errors;
  const std::optional<RgbImage> expected = ReadPng(path);
  ASSERT_TRUE(expected) << "cannot read " << path;

  DesktopProbe probe(PrivateDesktop::DisplayName());
  RunningProgram program(probe);
  std::string why;
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;

  // Until the program has drawn, the server shows the window's background colour.
  std::vector<Rgb> shown;
  ASSERT_TRUE(probe.WaitFor([&] {
    std::optional<std::vector<Rgb>> shot = probe.Screenshot(program.window());
    if (!shot) return false;
    shown = std::move(*shot);
    return std::any_of(shown.begin(), shown.end(), [](Rgb pixel) { return pixel != ButtonFace; });
  })) << "the client area never showed anything but the button face";

  const ScreenRect client = probe.ClientRect(program.window());
  ASSERT_EQ(client.width, expected->width);
  ASSERT_EQ(client.height, expected->height);
  int wrong = 0;
  std::ostringstream firstWrong;
  for (int y = 0; y < client.height; ++y) {
    for (int x = 0; x < client.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * client.width + x;
      if (shown[at] == expected->pixels[at]) continue;
      if (++wrong <= 5) {
        firstWrong << "\n  (" << x << ", " << y << "): shown " << Describe(shown[at])
                   << ", expected " << Describe(expected->pixels[at]);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels differ, the first:" << firstWrong.str();
}

}  // namespace
