// Drawing lists at random, of the kind the program makes, for the tests that hold a painting
// of changes to the picture drawn whole: a clear first, then one to six boxes and pies of
// three colours, some of them partly outside a 64 x 48 picture.
#pragma once

#include <cstdint>
#include <random>

#include "platform/surface/drawing_list.h"

// The list's clear covers clearWidth x clearHeight from the top-left corner.
inline platform::surface::DrawingList RandomDrawingList(std::mt19937& random, int clearWidth,
                                                        int clearHeight) {
  using platform::surface::DrawingOp;
  std::uniform_int_distribution<int> coordinate(-8, 72);
  std::uniform_int_distribution<int> colour(1, 3);
  std::uniform_int_distribution<int> kind(0, 5);
  platform::surface::DrawingList list{
      {DrawingOp::Kind::Clear, {0, 0, clearWidth, clearHeight}, {}, {}, 1, 0, 1}};
  for (int n = 1 + kind(random); n > 0; --n) {
    DrawingOp op{kind(random) % 2 ? DrawingOp::Kind::Box : DrawingOp::Kind::Pie};
    op.box = {coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
    op.fill = op.outline = static_cast<std::uint32_t>(colour(random));
    op.radialStart = {coordinate(random), coordinate(random)};
    op.radialEnd = {coordinate(random), coordinate(random)};
    list.push_back(op);
  }
  return list;
}
