#include "frame_picture.h"

#include <memory>

#include "animation/split_animation.h"
#include "app/main_window.h"
#include "frame/compose_frame.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"
#include "platform/portable/display/memory/memory_backend.h"
#include "platform/portable/display_setup.h"

RgbPicture ShownPicture(const platform::display::MemoryBackend& display) {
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

RgbPicture DrawFrame(int width, int height, float offset) {
  auto owned = std::make_unique<platform::display::MemoryBackend>();
  platform::display::MemoryBackend& display = *owned;
  platform::UseDisplayBackend(std::move(owned));

  // The window as the program makes it, initialised by its own handler, and shown.
  MainWindowHandle = CreateDialogWindow(0, MainWindowCaption, -1, -1, width, height, WS_SYSMENU, 0);
  MainWindowHandler(MainWindowHandle, WM_INITDIALOG, MainWindowHandle, 0);
  ShowWindow(MainWindowHandle, SW_SHOW);
  SplitOffset = offset;
  ComposeFrame();

  RgbPicture picture = ShownPicture(display);
  platform::ShutDownPlatform();
  return picture;
}
