// A surface's frames, painted as the surface paints them (a frame the same as the one
// before not at all, otherwise only the pixels that change), must leave exactly what
// painting every list whole would: checked on random sequences of lists, against the
// rasteriser painting every list in full.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/surface/collected_drawing.h"

namespace {

using platform::raster::Image;
using platform::surface::CollectedDrawing;
using platform::surface::DrawingList;
using platform::surface::DrawingOp;
using platform::surface::PaintDrawingList;

// Paints the list as the next frame of the surface's drawing.
void PaintAsNextFrame(CollectedDrawing& drawing, Image& image, const DrawingList& list) {
  drawing.pending = list;
  FinishCollectedDrawing(drawing, image, [] {});
}

constexpr int Width = 40;
constexpr int Height = 30;

struct Canvas {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(Width * Height, 7);
  Image image{pixels.data(), Width, Height, Width, {}};
};

// Few colours, so that consecutive lists often agree on a pixel's value.
DrawingList RandomList(std::mt19937& random) {
  std::uniform_int_distribution<int> coordinate(-8, 48);
  std::uniform_int_distribution<int> colour(1, 3);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> length(1, 8);
  DrawingList list;
  for (int n = length(random); n > 0; --n) {
    const int k = kind(random);
    DrawingOp op{DrawingOp::Kind::Box};
    op.box = {coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
    op.penWidth = 1 + k % 3;
    op.fill = static_cast<std::uint32_t>(colour(random));
    op.outline = k < 6 ? op.fill : static_cast<std::uint32_t>(colour(random));
    if (k == 0) {
      op.kind = DrawingOp::Kind::Clear;
      op.box = {0, 0, Width, Height};
    } else if (k % 2 == 0) {
      op.kind = DrawingOp::Kind::Pie;
      op.radialStart = {coordinate(random), coordinate(random)};
      op.radialEnd = {coordinate(random), coordinate(random)};
    }
    list.push_back(op);
  }
  return list;
}

TEST(PaintChanges, LeavesWhatPaintingTheListWholeWould) {
  std::mt19937 random(20261218);
  for (int sequence = 0; sequence < 200; ++sequence) {
    Canvas whole;
    Canvas changed;
    CollectedDrawing drawing;
    DrawingList before = RandomList(random);
    PaintDrawingList(whole.image, before);
    PaintAsNextFrame(drawing, changed.image, before);
    for (int step = 0; step < 6; ++step) {
      // Every other list moves the one before it a little, as frames do.
      DrawingList after = RandomList(random);
      if (step % 2 == 1) {
        after = before;
        for (DrawingOp& op : after) {
          op.box.left += 1;
          op.box.right += 1;
        }
      }
      // Now and then the same frame again, which is not painted at all.
      if (step == 4) after = before;
      PaintDrawingList(whole.image, after);
      PaintAsNextFrame(drawing, changed.image, after);
      ASSERT_EQ(changed.pixels, whole.pixels) << "sequence " << sequence << ", step " << step;
      before = after;
    }
  }
}

// A pixel that both lists paint the same is trusted to hold that value, and not written.
TEST(PaintChanges, WritesNoPixelThatKeepsItsValue) {
  Canvas canvas;
  const DrawingList before{{DrawingOp::Kind::Clear, {0, 0, Width, Height}, {}, {}, 1, 1, 1},
                           {DrawingOp::Kind::Box, {5, 5, 15, 15}, {}, {}, 1, 2, 2}};
  DrawingList after = before;
  after[1].box = {6, 5, 16, 15};
  CollectedDrawing drawing;
  PaintAsNextFrame(drawing, canvas.image, before);
  canvas.pixels[10 * Width + 10] = 99;  // inside the box both times
  canvas.pixels[10 * Width + 30] = 99;  // background both times
  PaintAsNextFrame(drawing, canvas.image, after);
  EXPECT_EQ(canvas.pixels[10 * Width + 10], 99u);
  EXPECT_EQ(canvas.pixels[10 * Width + 30], 99u);
  EXPECT_EQ(canvas.pixels[10 * Width + 5], 1u);   // left by the box
  EXPECT_EQ(canvas.pixels[10 * Width + 15], 2u);  // newly covered
}

}  // namespace
