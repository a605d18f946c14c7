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
  // Sized once and written in place: the frame tool reads the screen back at every change
  // of a whole cycle.
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  std::uint8_t* out = picture.rgb.data();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const platform::raster::Rgb pixel = window.PixelAt(x, y, display.Screen().format);
      out[0] = pixel.red;
      out[1] = pixel.green;
      out[2] = pixel.blue;
      out += 3;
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
