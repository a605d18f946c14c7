// What a drawing list leaves in one row of the image: runs of one pixel value each, in
// order and not overlapping. Columns that no operation covers belong to no run; they keep
// whatever the image held before.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/box_parts.h"
#include "platform/raster/pie_shape_cache.h"
#include "platform/surface/drawing_list.h"

namespace platform::surface {

struct Run {
  int first;
  int end;  // excluded
  std::uint32_t pixel;
};

class RowRuns {
 public:
  // Lists with more operations are painted whole instead.
  static constexpr int MaxOperations = 16;

  // Paints first..end-1 over what the row holds so far.
  void Paint(int first, int end, std::uint32_t pixel);
  void Clear() { count_ = 0; }
  const Run* begin() const { return runs_; }
  const Run* end() const { return runs_ + count_; }

 private:
  // Each operation paints at most three pieces of a row, and each piece adds at most two
  // runs: itself and the far end of a run it splits.
  static constexpr int Capacity = 6 * MaxOperations + 1;
  int count_ = 0;
  Run runs_[Capacity];
};

// A drawing list made ready to be resolved row by row: each pie holds the spans of its
// shape. One resolver serves frame after frame, keeping its room.
class RowResolver {
 public:
  // False if an operation's rows cannot be listed that way (a pie with an outline, or one
  // too big to keep); the resolver then resolves nothing until it is prepared again.
  bool Prepare(const DrawingList& list);
  // What the list leaves in row y of an image `width` pixels wide; valid until the next
  // call. Rows are asked for in order, top to bottom, after Prepare. *same says whether
  // the runs are those of the row asked for before: a row whose pieces are that row's
  // (as in most rows of a frame) costs no painting, and one that no operation's edge
  // reaches costs not even the look at its pieces.
  const RowRuns& Row(int y, int width, bool* same);

 private:
  // What one row asks for, in order: at most three pieces for each operation.
  struct Pieces {
    static constexpr int Capacity = 3 * RowRuns::MaxOperations;
    int count = 0;
    Run piece[Capacity];
    bool operator==(const Pieces& other) const;
  };
  struct Prepared {
    const DrawingOp* op;
    raster::PixelRect box;   // normalised
    raster::BoxParts parts;  // of a clear or a box
    std::shared_ptr<const raster::PieShapeRowSpans> pieRows;
  };
  // The first row after y at which an operation's pieces may differ from those of y.
  int NextChange(int y) const;

  std::vector<Prepared> ops_;
  Pieces lastPieces_;
  RowRuns runs_;
  bool resolved_ = false;
  int lastY_ = 0;
  int sameUntil_ = 0;  // the rows lastY_ to sameUntil_ - 1 have lastY_'s pieces
  // From the first row of any pie to the last of any, each row has pieces of its own.
  int pieTop_ = 0;
  int pieBottom_ = 0;
};

}  // namespace platform::surface
