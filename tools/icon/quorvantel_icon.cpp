// quorvantel-icon [--png SIZE OUT.png]... [--ico OUT.ico] [--x11-source OUT.cpp]
// Makes the program's icon with its own drawing code (see icon_picture.h) and writes it
// in the forms asked for: PNGs of any size, the Windows icon file (16, 32, 48 and 256
// pixels), and the C++ source of the X11 window icon (16, 32, 48 and 128 pixels).
#include <cstdio>
#include <string>
#include <vector>

#include "app/floating_point_environment.h"
#include "icon_arguments.h"
#include "icon_formats.h"
#include "icon_picture.h"
#include "output_file.h"
#include "png_encoding.h"

namespace {

constexpr int UsageStatus = 2;
constexpr int WindowsIconSides[] = {16, 32, 48, 256};
constexpr int X11IconSides[] = {16, 32, 48, 128};

int Fail(const std::string& message, bool withUsage) {
  std::fprintf(stderr, "quorvantel-icon: %s\n", message.c_str());
  if (withUsage) {
    std::fprintf(stderr,
                 "usage: quorvantel-icon [--png SIZE OUT.png]... [--ico OUT.ico] "
                 "[--x11-source OUT.cpp]\n");
  }
  return UsageStatus;
}

template <std::size_t Count>
std::vector<RgbPicture> Icons(const RgbPicture& frame, const int (&sides)[Count]) {
  std::vector<RgbPicture> icons;
  for (int side : sides) icons.push_back(IconFromFrame(frame, side));
  return icons;
}

struct Output {
  std::string path;
  Bytes bytes;
};

// Everything is encoded before anything is written, and a failed write takes the files
// this run wrote with it, so that a failure leaves no part of the set behind.
bool WriteAll(const std::vector<Output>& outputs, std::string* error) {
  for (const Output& output : outputs) {
    if (output.bytes.empty()) {
      *error = "cannot encode \"" + output.path + "\"";
      return false;
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (!WriteWholeFile(outputs[i].path, outputs[i].bytes, error)) {
      for (std::size_t written = 0; written < i; ++written) {
        std::remove(outputs[written].path.c_str());
      }
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  FixFloatingPointEnvironment();
  std::string error;
  const std::optional<IconArguments> arguments = ParseIconArguments(argc, argv, &error);
  if (!arguments) return Fail(error, true);

  const RgbPicture frame = DrawJoinedFrame();
  std::vector<Output> outputs;
  for (const PngRequest& png : arguments->pngs) {
    outputs.push_back(
        {png.path, EncodePng(IconFromFrame(frame, png.side), PngChannels::OpaqueRgba)});
  }
  if (!arguments->ico.empty()) {
    outputs.push_back({arguments->ico, EncodeIco(Icons(frame, WindowsIconSides))});
  }
  if (!arguments->x11Source.empty()) {
    const std::string source = WindowIconSource(Icons(frame, X11IconSides));
    outputs.push_back({arguments->x11Source, Bytes(source.begin(), source.end())});
  }
  if (!WriteAll(outputs, &error)) return Fail(error, false);
  return 0;
}
