// quorvantel-frame [--size WxH] [--scale K] OFFSET OUT.png
// quorvantel-frame [--size WxH] [--scale K] --animation OUT.gif
// Draws the frame that the program shows at the given split offset, on a client area of
// W x H (640x480 by default), with the program's own code on the in-memory display, and
// writes what the window shows as an RGB PNG; or writes the whole cycle that the program
// shows once it is running as a looping GIF at the program's own pace. Each pixel is a
// K x K block of the file, which is (K W) x (K H) pixels.
#include <cstdio>

#include "animation_cycle.h"
#include "app/floating_point_environment.h"
#include "frame/frame_geometry.h"
#include "frame_arguments.h"
#include "frame_picture.h"
#include "gif_animation.h"
#include "output_file.h"
#include "png_encoding.h"

namespace {

constexpr int UsageStatus = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "quorvantel-frame: %s\n", message.c_str());
  std::fprintf(stderr,
               "usage: quorvantel-frame [--size WxH] [--scale K] OFFSET OUT.png\n"
               "       quorvantel-frame [--size WxH] [--scale K] --animation OUT.gif\n");
  return UsageStatus;
}

// Every pixel as a scale x scale block.
RgbPicture Scaled(const RgbPicture& picture, int scale) {
  if (scale == 1) return picture;
  RgbPicture scaled{picture.width * scale, picture.height * scale, {}};
  scaled.rgb.reserve(static_cast<std::size_t>(scaled.width) * scaled.height * 3);
  std::vector<std::uint8_t> row;
  for (int y = 0; y < picture.height; ++y) {
    row.clear();
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* rgb = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      for (int copy = 0; copy < scale; ++copy) row.insert(row.end(), rgb, rgb + 3);
    }
    for (int copy = 0; copy < scale; ++copy)
      scaled.rgb.insert(scaled.rgb.end(), row.begin(), row.end());
  }
  return scaled;
}

// The colours the frame is drawn in, which are all its pixels take.
std::vector<std::uint8_t> FramePalette() {
  std::vector<std::uint8_t> palette;
  for (COLORREF colour : {FrameBackground, DarkGrey, LightGrey, RingGrey}) {
    palette.push_back(static_cast<std::uint8_t>(GetRValue(colour)));
    palette.push_back(static_cast<std::uint8_t>(GetGValue(colour)));
    palette.push_back(static_cast<std::uint8_t>(GetBValue(colour)));
  }
  return palette;
}

bool EncodeStill(const FrameArguments& arguments, std::vector<std::uint8_t>* bytes,
                 std::string* error) {
  const RgbPicture picture = DrawFrame(arguments.width, arguments.height, arguments.offset);
  *bytes = EncodePng(Scaled(picture, arguments.scale), PngChannels::Rgb);
  if (bytes->empty()) *error = "cannot encode \"" + arguments.output + "\"";
  return !bytes->empty();
}

bool EncodeAnimation(const FrameArguments& arguments, std::vector<std::uint8_t>* bytes,
                     std::string* error) {
  GifAnimation gif(arguments.width, arguments.height, arguments.scale, FramePalette());
  const CyclePictureSink add = [&gif](const RgbPicture& picture, std::int64_t milliseconds,
                                      std::string* why) {
    return gif.AddFrame(picture, milliseconds, why);
  };
  return RecordRunningCycle(arguments.width, arguments.height, add, error) &&
         gif.Finish(bytes, error);
}

}  // namespace

int main(int argc, char** argv) {
  FixFloatingPointEnvironment();
  std::string error;
  const std::optional<FrameArguments> arguments = ParseFrameArguments(argc, argv, &error);
  if (!arguments) return Fail(error);

  // The cycle takes a moment to record: a path that cannot be written is told at once.
  if (arguments->animation && !CanWriteFile(arguments->output, &error)) {
    std::fprintf(stderr, "quorvantel-frame: %s\n", error.c_str());
    return UsageStatus;
  }
  std::vector<std::uint8_t> bytes;
  const bool encoded = arguments->animation ? EncodeAnimation(*arguments, &bytes, &error)
                                            : EncodeStill(*arguments, &bytes, &error);
  if (!encoded || !WriteWholeFile(arguments->output, bytes, &error)) {
    std::fprintf(stderr, "quorvantel-frame: %s\n", error.c_str());
    return UsageStatus;
  }
  return 0;
}
