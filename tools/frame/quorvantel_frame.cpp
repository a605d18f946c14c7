// quorvantel-frame [--size WxH] OFFSET OUT.png
// Draws the frame that the program shows at the given split offset, on a client area of
// W x H (640x480 by default), with the program's own code on the in-memory display, and
// writes what the window shows as an RGB PNG of exactly W x H pixels.
#include <cstdio>

#include "app/floating_point_environment.h"
#include "frame_arguments.h"
#include "frame_picture.h"
#include "output_file.h"
#include "png_encoding.h"

namespace {

constexpr int UsageStatus = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "quorvantel-frame: %s\n", message.c_str());
  std::fprintf(stderr, "usage: quorvantel-frame [--size WxH] OFFSET OUT.png\n");
  return UsageStatus;
}

}  // namespace

int main(int argc, char** argv) {
  FixFloatingPointEnvironment();
  std::string error;
  const std::optional<FrameArguments> arguments = ParseFrameArguments(argc, argv, &error);
  if (!arguments) return Fail(error);

  const RgbPicture picture = DrawFrame(arguments->width, arguments->height, arguments->offset);
  const std::vector<std::uint8_t> png = EncodePng(picture, PngChannels::Rgb);
  if (png.empty()) error = "cannot encode \"" + arguments->output + "\"";
  if (png.empty() || !WriteWholeFile(arguments->output, png, &error)) {
    std::fprintf(stderr, "quorvantel-frame: %s\n", error.c_str());
    return UsageStatus;
  }
  return 0;
}
