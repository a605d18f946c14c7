// A picture drawn into buffers that take turns, as the Wayland window's are: each frame
// goes into a buffer the compositor has let go of, which holds an older frame, and the
// drawing writes what that buffer lacks itself instead of having it copied from the buffer
// shown. Every buffer presented must hold exactly what a single image painted frame after
// frame holds (the frame painted whole, where the lists cover every pixel), and send the
// same rectangles, whatever order and however late the buffers come back.
#if QUORVANTEL_HAS_WAYLAND

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "platform/portable/display/wayland/buffer_ledger.h"
#include "platform/surface/collected_drawing.h"
#include "random_drawing_list.h"

namespace {

using platform::display::wayland::BufferLedger;
using platform::raster::Image;
using platform::raster::PixelArea;
using platform::raster::PixelRect;
using platform::surface::CollectedDrawing;
using platform::surface::DrawingList;
using platform::surface::DrawingOp;
using platform::surface::PaintDrawingList;

constexpr int Width = 64;
constexpr int Height = 48;
constexpr std::uint32_t Unwritten = 0xdeadbeef;

using Pixels = std::vector<std::uint32_t>;

Image ImageOf(Pixels& pixels) {
  return Image{pixels.data(), Width, Height, Width, {}};
}

Pixels PaintedWhole(const DrawingList& list) {
  Pixels pixels(Width * Height, Unwritten);
  Image image = ImageOf(pixels);
  PaintDrawingList(image, list);
  return pixels;
}

std::vector<std::array<int, 4>> Corners(const PixelArea& area) {
  std::vector<std::array<int, 4>> corners;
  for (const PixelRect& r : area.rects()) corners.push_back({r.left, r.top, r.right, r.bottom});
  return corners;
}

// A list's clear covers the whole picture, or, with `cleared` false, all but its last column,
// so that the list leaves pixels to what the image held.
int ClearWidth(bool cleared) {
  return cleared ? Width : Width - 1;
}

// The next frame: mostly the same shapes moved by a pixel or a quarter of the way across,
// now and then the same frame again, now and then new shapes.
void NextList(DrawingList& list, std::mt19937& random, int step, bool cleared) {
  std::uniform_int_distribution<int> move(-2, 2);
  if (step % 7 == 6) {
    list = RandomDrawingList(random, ClearWidth(cleared), Height);
    return;
  }
  if (step % 5 == 4) return;
  for (std::size_t i = 1; i < list.size(); ++i) {
    const int dx = step % 4 == 3 ? Width / 4 : move(random);
    list[i].box.left += dx;
    list[i].box.right += dx;
    list[i].radialStart.x += dx;
    list[i].radialEnd.x += dx;
  }
}

// The window's buffers and its ledger, as the Wayland window uses them at scale 1: the
// picture lives in the buffer last presented, and before a frame is drawn it moves to a
// free one, whose lack the drawing is told of (or, where the drawing cannot write it, is
// copied from the buffer shown).
struct Buffers {
  BufferLedger ledger{Width, Height};
  std::vector<Pixels> buffers;
  int drawn = 0;         // the buffer the picture lives in, the one shown once presented
  int copiedPixels = 0;  // what was copied from the buffer shown

  Buffers() {
    buffers.reserve(BufferLedger::MostBuffers);
    buffers.emplace_back(Width * Height, Unwritten);
    ledger.Add();
  }
  Image PictureImage() { return ImageOf(buffers[static_cast<std::size_t>(drawn)]); }
  // Before the drawing writes: a picture in a buffer the compositor holds moves to a free
  // one, whose lack goes to `lacking`, or without it is copied from the buffer shown.
  void MakeWritable(Image& image, PixelArea* lacking) {
    if (!ledger.Held(drawn)) return;
    std::optional<int> free = ledger.ChooseFree();
    if (!free) {
      ASSERT_LT(ledger.count(), BufferLedger::MostBuffers);
      buffers.emplace_back(Width * Height, Unwritten);
      free = ledger.Add();
    }
    const Pixels& shown = buffers[static_cast<std::size_t>(drawn)];
    Pixels& target = buffers[static_cast<std::size_t>(*free)];
    for (const PixelRect& rect : ledger.Lacks(*free).rects()) {
      if (lacking) {
        lacking->Add(rect);
        continue;
      }
      for (int y = rect.top; y < rect.bottom; ++y) {
        std::copy_n(shown.begin() + y * Width + rect.left, rect.right - rect.left,
                    target.begin() + y * Width + rect.left);
        copiedPixels += rect.right - rect.left;
      }
    }
    ledger.CaughtUp(*free);
    drawn = *free;
    image = PictureImage();
  }
};

struct Case {
  const char* name;
  bool cleared;     // whether every list covers every pixel
  int holdFrames;   // how many frames the compositor keeps a buffer after the next is shown
  bool outOfOrder;  // whether it lets go of a newer buffer before an older one
};

TEST(PaintingIntoBuffers, EachBufferPresentedHoldsTheFrameAndSendsWhatAnImageWould) {
  const Case cases[] = {
      {"released at the next frame", true, 0, false},
      {"released a frame late", true, 1, false},
      {"released late and out of order", true, 1, true},
      {"lists that leave a column to the image", false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(20261219);
    for (int sequence = 0; sequence < 60; ++sequence) {
      Buffers buffers;
      Image image = buffers.PictureImage();
      CollectedDrawing drawing;
      // The same frames painted into one image of its own, as the other displays do.
      Pixels single(Width * Height, Unwritten);
      Image singleImage = ImageOf(single);
      CollectedDrawing singleDrawing;
      std::vector<std::pair<int, int>> held;  // buffer, the frame it was presented at
      DrawingList list = RandomDrawingList(random, ClearWidth(c.cleared), Height);
      for (int frame = 0; frame < 24; ++frame) {
        drawing.pending = list;
        FinishCollectedDrawing(drawing, image,
                               [&](PixelArea* lacking) { buffers.MakeWritable(image, lacking); });
        singleDrawing.pending = list;
        FinishCollectedDrawing(singleDrawing, singleImage, [] {});

        ASSERT_EQ(buffers.buffers[static_cast<std::size_t>(buffers.drawn)], single)
            << "sequence " << sequence << ", frame " << frame;
        ASSERT_EQ(Corners(drawing.unshown), Corners(singleDrawing.unshown))
            << "sequence " << sequence << ", frame " << frame;
        if (c.cleared) {
          ASSERT_EQ(single, PaintedWhole(list));
          EXPECT_EQ(buffers.copiedPixels, 0);
        }

        if (!drawing.unshown.empty() || frame == 0) {
          buffers.ledger.Fill(buffers.drawn, drawing.unshown);
          held.emplace_back(buffers.drawn, frame);
        }
        drawing.unshown.Clear();
        singleDrawing.unshown.Clear();
        // The compositor lets go of the buffers it no longer shows once they are old
        // enough, the newest of them first when out of order.
        if (c.outOfOrder) std::reverse(held.begin(), held.end());
        std::erase_if(held, [&](const std::pair<int, int>& entry) {
          const bool release = entry.first != buffers.drawn && frame - entry.second > c.holdFrames;
          if (release) buffers.ledger.Release(entry.first);
          return release;
        });
        if (c.outOfOrder) std::reverse(held.begin(), held.end());
        NextList(list, random, frame, c.cleared);
      }
    }
  }
}

}  // namespace

#endif  // QUORVANTEL_HAS_WAYLAND
