#include "platform/surface/row_runs.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/raster/box_corners.h"
#include "platform/raster/box_parts.h"

namespace platform::surface {

void RowRuns::Paint(int first, int end, std::uint32_t pixel) {
  if (first >= end) return;
  // The runs i..j-1 overlap first..end-1; they give way to the new run and to what of the
  // first and the last of them lies outside it.
  int i = 0;
  while (i < count_ && runs_[i].end <= first) ++i;
  int j = i;
  while (j < count_ && runs_[j].first < end) ++j;
  Run pieces[3];
  int n = 0;
  if (i < j && runs_[i].first < first) pieces[n++] = {runs_[i].first, first, runs_[i].pixel};
  pieces[n++] = {first, end, pixel};
  if (i < j && runs_[j - 1].end > end) pieces[n++] = {end, runs_[j - 1].end, runs_[j - 1].pixel};
  if (n > j - i) {
    std::copy_backward(runs_ + j, runs_ + count_, runs_ + count_ + (n - (j - i)));
  } else if (n < j - i) {
    std::copy(runs_ + j, runs_ + count_, runs_ + i + n);
  }
  std::copy(pieces, pieces + n, runs_ + i);
  count_ += n - (j - i);
}

bool RowResolver::Prepare(const DrawingList& list) {
  ops_.clear();
  resolved_ = false;
  pieTop_ = std::numeric_limits<int>::max();
  pieBottom_ = std::numeric_limits<int>::min();
  if (list.size() > RowRuns::MaxOperations) return false;
  for (const DrawingOp& op : list) {
    const raster::PixelRect box = raster::OrderedCorners(op.box);
    Prepared prepared{&op, box, {}, nullptr};
    if (op.kind != DrawingOp::Kind::Pie) {
      prepared.parts = raster::PartsOfBox(
          box, op.penWidth, op.kind == DrawingOp::Kind::Clear || op.outline == op.fill);
    }
    if (op.kind == DrawingOp::Kind::Pie && box.left != box.right && box.top != box.bottom) {
      const auto shape = raster::KeptShapeOf(box, op.radialStart, op.radialEnd);
      if (op.outline != op.fill || !shape) {
        ops_.clear();
        return false;
      }
      prepared.pieRows = raster::PieShapeRows(*shape);
      pieTop_ = std::min(pieTop_, box.top);
      pieBottom_ = std::max(pieBottom_, box.bottom);
    }
    ops_.push_back(std::move(prepared));
  }
  return true;
}

int RowResolver::NextChange(int y) const {
  // Rows among the pies' come one at a time (a row between two pies is taken for one of
  // them: that costs its pieces, nothing more).
  if (pieTop_ <= y && y < pieBottom_) return y + 1;
  int next = std::numeric_limits<int>::max();
  // Where y lies before an edge, the edge comes next; within it, the far edge.
  const auto edges = [&](int top, int bottom) {
    if (y < top) {
      next = std::min(next, top);
    } else if (y < bottom) {
      next = std::min(next, bottom);
    }
  };
  for (const Prepared& p : ops_) {
    switch (p.op->kind) {
      case DrawingOp::Kind::Clear:
      case DrawingOp::Kind::Box:
        for (const raster::BoxPart& part : p.parts) edges(part.rect.top, part.rect.bottom);
        break;
      case DrawingOp::Kind::Pie:
        if (!p.pieRows) break;
        // Within a pie, each row has spans of its own.
        if (y < p.box.top) {
          next = std::min(next, p.box.top);
        } else if (y < p.box.bottom) {
          next = std::min(next, y + 1);
        }
        break;
    }
  }
  return next;
}

bool RowResolver::Pieces::operator==(const Pieces& other) const {
  return count == other.count &&
         std::equal(piece, piece + count, other.piece, [](const Run& a, const Run& b) {
           return a.first == b.first && a.end == b.end && a.pixel == b.pixel;
         });
}

const RowRuns& RowResolver::Row(int y, int width, bool* same) {
  if (resolved_ && lastY_ <= y && y < sameUntil_) {
    *same = true;
    return runs_;
  }
  lastY_ = y;
  sameUntil_ = NextChange(y);
  Pieces pieces;
  const auto add = [&](std::int64_t first, std::int64_t end, std::uint32_t pixel) {
    pieces.piece[pieces.count++] = {static_cast<int>(std::max<std::int64_t>(first, 0)),
                                    static_cast<int>(std::min<std::int64_t>(end, width)), pixel};
  };
  for (const Prepared& p : ops_) {
    const DrawingOp& op = *p.op;
    switch (op.kind) {
      case DrawingOp::Kind::Clear:
      case DrawingOp::Kind::Box:
        for (const raster::BoxPart& part : p.parts) {
          if (part.rect.top <= y && y < part.rect.bottom) {
            add(part.rect.left, part.rect.right, part.outline ? op.outline : op.fill);
          }
        }
        break;
      case DrawingOp::Kind::Pie:
        if (!p.pieRows || y < p.box.top || y >= p.box.bottom) break;
        for (const auto& span : (*p.pieRows)[static_cast<std::size_t>(y - p.box.top)]) {
          add(span.first + p.box.left, span.last + 1 + p.box.left, op.fill);
        }
        break;
    }
  }
  *same = resolved_ && pieces == lastPieces_;
  if (*same) return runs_;
  runs_.Clear();
  for (int i = 0; i < pieces.count; ++i) {
    runs_.Paint(pieces.piece[i].first, pieces.piece[i].end, pieces.piece[i].pixel);
  }
  // Only the pieces in use: the rest of the table is never read.
  lastPieces_.count = pieces.count;
  std::copy(pieces.piece, pieces.piece + pieces.count, lastPieces_.piece);
  resolved_ = true;
  return runs_;
}

}  // namespace platform::surface
