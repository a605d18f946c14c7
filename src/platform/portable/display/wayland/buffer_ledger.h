// What each of a window's shared-memory buffers holds of the picture, so that a present
// writes only into a buffer the compositor has let go of, and gives it exactly what it
// lacks: the rectangles changed since it was last shown, besides those of this present.
// Nothing here talks to the compositor; the window keeps its buffers in the same order.
#pragma once

#include <optional>
#include <vector>

#include "platform/raster/pixel_area.h"

namespace platform::display::wayland {

class BufferLedger {
 public:
  // Two buffers take turns while the compositor lets each go by the next frame; a third
  // is made when it holds on to both. More never help: a window that has three held
  // waits for one to be released.
  static constexpr int MostBuffers = 3;

  // For a picture of width x height pixels: what a new buffer lacks.
  BufferLedger(int width, int height) : width_(width), height_(height) {}

  // The buffer for the next present: of those the compositor does not hold, the one that
  // lacks the fewest pixels; none when it holds every buffer.
  std::optional<int> ChooseFree() const;
  // Counts one more buffer, lacking the whole picture, and returns its number.
  int Add();
  int count() const { return static_cast<int>(buffers_.size()); }

  // Buffer `buffer` is to show the picture with `changed` changed: returns what has to be
  // written into it (its own lack and `changed`). From here on it is held, it lacks
  // nothing, and every other buffer also lacks `changed`.
  raster::PixelArea Fill(int buffer, const raster::PixelArea& changed);
  // The compositor has let go of the buffer.
  void Release(int buffer);
  // Buffer `buffer` has been given what it lacked, and holds the whole picture.
  void CaughtUp(int buffer) { buffers_[static_cast<std::size_t>(buffer)].lacks.Clear(); }
  bool Held(int buffer) const { return buffers_[static_cast<std::size_t>(buffer)].held; }
  const raster::PixelArea& Lacks(int buffer) const {
    return buffers_[static_cast<std::size_t>(buffer)].lacks;
  }

  // Forgets every buffer (they are being replaced by buffers of another size).
  void Clear() { buffers_.clear(); }

 private:
  struct Entry {
    bool held = false;
    raster::PixelArea lacks;
  };

  int width_;
  int height_;
  std::vector<Entry> buffers_;
};

}  // namespace platform::display::wayland
