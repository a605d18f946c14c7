// What the tools make pictures from: a frame as the program shows it, drawn by the
// program's own window, surface and drawing code on the in-memory display.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::display {
class MemoryBackend;
}

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, row after row
};

// The frame at split offset `offset` on a client area of width x height, as the window
// shows it once the frame has been presented.
RgbPicture DrawFrame(int width, int height, float offset);

// What the newest window of the in-memory display shows in its client area.
RgbPicture ShownPicture(const platform::display::MemoryBackend& display);
