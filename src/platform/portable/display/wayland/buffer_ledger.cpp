/*
 * Each fill empties one buffer's lack and adds the change to the others', and the next choice
 * compares those sums.
 */
#include "platform/portable/display/wayland/buffer_ledger.h"

namespace platform::display::wayland {

std::optional<int> BufferLedger::ChooseFree() const {
  std::optional<int> best;
  for (int i = 0; i < count(); ++i) {
    const Entry& entry = buffers_[static_cast<std::size_t>(i)];
    if (entry.held) continue;
    // Strictly fewer, so a tie keeps the lower number: with 50, 20 and 20 pixels lacking, buffer 1
    // wins.
    if (!best || entry.lacks.Pixels() < buffers_[static_cast<std::size_t>(*best)].lacks.Pixels()) {
      best = i;
    }
  }
  return best;
}

int BufferLedger::Add() {
  Entry entry;
  entry.lacks = raster::PixelArea::Whole(width_, height_);
  buffers_.push_back(std::move(entry));
  return count() - 1;
}

raster::PixelArea BufferLedger::Fill(int buffer, const raster::PixelArea& changed) {
  Entry& filled = buffers_[static_cast<std::size_t>(buffer)];
  raster::PixelArea written = std::move(filled.lacks);
  // Moving from the lack leaves its content unspecified, so it is emptied explicitly.
  filled.lacks.Clear();
  // An area's rectangles never overlap one another.
  written.AddApart(changed.rects());
  filled.held = true;
  for (int i = 0; i < count(); ++i) {
    if (i == buffer) continue;
    buffers_[static_cast<std::size_t>(i)].lacks.AddApart(changed.rects());
  }
  return written;
}

void BufferLedger::Release(int buffer) {
  // The lack stays: it holds what other buffers were given meanwhile, which the next fill must
  // write.
  buffers_[static_cast<std::size_t>(buffer)].held = false;
}

}  // namespace platform::display::wayland
