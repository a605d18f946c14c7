// Reading the program's client area back on screens of any depth, and lifting a window
// over it and off again, through a connection of the test's own to the private display.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop_probe.h"
#include "platform/raster/pixel_format.h"

// The colours of the client area, row by row: channels of more than 8 bits read back at
// 8 bits (to the nearest level), the others as stored. None if it cannot be read.
std::optional<std::vector<platform::raster::Rgb>> ReadClientAtEightBits(
    const std::string& displayName, WindowId window);

// A plain black window over a part of the screen, as a menu or a tooltip of another
// program lies over the window, until Lift takes it away again.
class CoveringWindow {
 public:
  CoveringWindow(const std::string& displayName, ScreenRect onScreen);
  ~CoveringWindow();
  CoveringWindow(const CoveringWindow&) = delete;
  CoveringWindow& operator=(const CoveringWindow&) = delete;

  // Shows it over that part, once the server has drawn it there.
  void Cover();
  // Takes it away; the server asks the windows beneath to draw what it covered.
  void Lift();

 private:
  struct _XDisplay* display_;
  unsigned long window_;
};
