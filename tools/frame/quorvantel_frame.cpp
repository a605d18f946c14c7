// quorvantel-frame [--size WxH] OFFSET OUT.png
// Draws the frame that the program shows at the given split offset, on a client area of
// W x H (640x480 by default), with the program's own code on the in-memory display, and
// writes what the window shows as an RGB PNG of exactly W x H pixels.
#include <cstdio>

#include "animation/split_animation.h"
#include "app/floating_point_environment.h"
#include "app/main_window.h"
#include "frame/compose_frame.h"
#include "frame_arguments.h"
#include "platform/dialog/dialog_toolkit.h"
#include "platform/display/memory/memory_backend.h"
#include "platform/display_setup.h"
#include "platform/windowing.h"
#include "png_file.h"

namespace {

constexpr int UsageStatus = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "quorvantel-frame: %s\n", message.c_str());
  std::fprintf(stderr, "usage: quorvantel-frame [--size WxH] OFFSET OUT.png\n");
  return UsageStatus;
}

RgbPicture ReadBack(const platform::display::MemoryBackend& display) {
  const platform::display::MemoryWindowState& window = *display.Window();
  RgbPicture picture{window.clientWidth, window.clientHeight, {}};
  picture.rgb.reserve(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const platform::raster::Rgb pixel = window.PixelAt(x, y, display.Screen().format);
      picture.rgb.insert(picture.rgb.end(), {pixel.red, pixel.green, pixel.blue});
    }
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  FixFloatingPointEnvironment();
  std::string error;
  const std::optional<FrameArguments> arguments = ParseFrameArguments(argc, argv, &error);
  if (!arguments) return Fail(error);

  auto owned = std::make_unique<platform::display::MemoryBackend>();
  platform::display::MemoryBackend& display = *owned;
  platform::UseDisplayBackend(std::move(owned));

  // The window as the program makes it, initialised by its own handler, and shown.
  MainWindowHandle = CreateDialogWindow(0, MainWindowCaption, -1, -1, arguments->width,
                                        arguments->height, WS_SYSMENU, 0);
  MainWindowHandler(MainWindowHandle, WM_INITDIALOG, MainWindowHandle, 0);
  ShowWindow(MainWindowHandle, SW_SHOW);
  SplitOffset = arguments->offset;
  ComposeFrame();

  const RgbPicture picture = ReadBack(display);
  platform::ShutDownPlatform();
  if (!WritePngFile(arguments->output, picture, &error)) {
    std::fprintf(stderr, "quorvantel-frame: %s\n", error.c_str());
    return UsageStatus;
  }
  return 0;
}
