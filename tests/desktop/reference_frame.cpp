/*
 * Gets two pictures, one drawn by a helper tool into a PNG file and one read off the live window,
 * and compares them pixel by pixel. The window side polls until its picture holds still and is no
 * longer plain background. The closing check goes in order through reference, program start, drawn
 * picture, sizes and pixels, and a fatal assertion ends it at the first step that leaves nothing
 * to compare.
 */
#include "reference_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "private_desktop.h"
#include "running_program.h"
#include "scratch_folder.h"

using platform::raster::Rgb;

namespace {

std::string Describe(const Rgb& colour) {
  std::ostringstream text;
  // An eight-bit channel would be streamed as a character, so each is widened to int.
  text << "(" << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue} << ")";
  return text.str();
}

}  // namespace

std::optional<RgbImage> FrameToolPicture(const std::string& offset, std::string* why) {
  const ScratchFolder scratch("window-tests-frame");
  if (!scratch.Made()) {
    *why = scratch.Why();
    return std::nullopt;
  }
  const std::string path = scratch.PathOf("frame.png");
  std::string errors;
  std::optional<RgbImage> picture;
  // A tool that did not end gives an empty status, which also compares unequal to 0 and so counts
  // as a failure.
  if (RunToEnd({QUORVANTEL_FRAME_BINARY, offset, path}, &errors) != 0) {
    *why = "the frame tool failed: " + errors;
  } else if (!(picture = ReadPng(path))) {
    *why = "cannot read " + path;
  }
  return picture;
}

std::optional<std::vector<Rgb>> FirstDrawnPicture(const DesktopProbe& probe, WindowId window,
                                                  Rgb background) {
  return FirstDrawnPicture(
      probe, [&] { return probe.Screenshot(window); }, background);
}

std::optional<std::vector<Rgb>> FirstDrawnPicture(
    const DesktopProbe& probe, const std::function<std::optional<std::vector<Rgb>>()>& look,
    Rgb background) {
  // Starts empty, so the first look that returns pixels has nothing to agree with and at least one
  // more is needed.
  std::vector<Rgb> last;
  const bool drawn = probe.WaitFor([&] {
    std::optional<std::vector<Rgb>> shot = look();
    if (!shot) return false;
    const bool agreed = *shot == last;
    last = std::move(*shot);
    // Two equal looks at the bare background are not enough: one pixel must differ from it.
    return agreed &&
           std::any_of(last.begin(), last.end(), [&](Rgb pixel) { return pixel != background; });
  });
  if (!drawn) return std::nullopt;
  return last;
}

std::string PictureDifferences(const std::vector<Rgb>& shown, const RgbImage& expected) {
  if (shown.size() != expected.pixels.size()) {
    return "the window shows " + std::to_string(shown.size()) + " pixels, the picture has " +
           std::to_string(expected.pixels.size());
  }
  int wrong = 0;
  std::ostringstream first;
  for (std::size_t at = 0; at < shown.size(); ++at) {
    if (shown[at] == expected.pixels[at]) continue;
    if (++wrong <= 5) {
      // Pixels lie row by row: in a picture 640 wide, index 1285 is column 5 of row 2.
      first << "\n  (" << at % expected.width << ", " << at / expected.width << "): shown "
            << Describe(shown[at]) << ", expected " << Describe(expected.pixels[at]);
    }
  }
  if (wrong == 0) return "";
  return std::to_string(wrong) + " pixels differ, the first:" + first.str();
}

void CheckFirstDrawnPictureIsTheFrameOfOffsetZero() {
  constexpr Rgb ButtonFace{240, 240, 240};
  // The reference is made first: the first frame rests on the screen only half a second.
  std::string why;
  const std::optional<RgbImage> expected = FrameToolPicture("0", &why);
  ASSERT_TRUE(expected) << why;

  DesktopProbe probe(PrivateDesktop::DisplayName());
  RunningProgram program(probe);
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  const std::optional<std::vector<Rgb>> shown =
      FirstDrawnPicture(probe, program.window(), ButtonFace);
  ASSERT_TRUE(shown) << "the client area never showed anything but the button face";

  // PictureDifferences compares only pixel counts, which 640 x 480 and 480 x 640 share, so width
  // and height are checked first.
  const ScreenRect client = probe.ClientRect(program.window());
  ASSERT_EQ(client.width, expected->width);
  ASSERT_EQ(client.height, expected->height);
  EXPECT_EQ(PictureDifferences(*shown, *expected), "");
}
