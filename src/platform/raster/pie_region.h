// The pixels of a pie segment, found row by row or column by column in exact arithmetic.
//
// Everything is measured in doubled, up-positive coordinates relative to the ellipse's
// centre: a pixel (i, j) has its centre at q = (2i + 1 - (left + right), (top + bottom) -
// 2j - 1). Doubling makes every pixel centre, pixel corner and the centre itself integers,
// so the ellipse and half-plane tests below are exact.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "platform/raster/image.h"

namespace platform::raster::pie_region {

// The integer types of the exact tests. Boxes whose corners lie within NarrowLimit of the
// origin - every box this program draws - keep every term within 64 bits and run at
// hardware speed; any other box takes 128-bit arithmetic, where a box spanning the whole
// int range brings the ellipse test's terms up to 2^128.
struct NarrowArithmetic {
  using Int = std::int64_t;
  using Unsigned = std::uint64_t;
};
struct WideArithmetic {
  using Int = __int128;
  using Unsigned = unsigned __int128;
};
constexpr int NarrowLimit = 1 << 14;

inline bool FitsNarrow(PixelRect box) {
  const auto within = [](int v) { return -NarrowLimit <= v && v <= NarrowLimit; };
  return within(box.left) && within(box.top) && within(box.right) && within(box.bottom);
}

template <typename Int>
struct Vec {
  Int x;
  Int y;
};

template <typename Int>
Int Cross(Vec<Int> u, Vec<Int> v) {
  return u.x * v.y - u.y * v.x;
}

template <typename Int>
Int Dot(Vec<Int> u, Vec<Int> v) {
  return u.x * v.x + u.y * v.y;
}

// Floor of a / b for b > 0.
template <typename Int>
Int FloorDiv(Int a, Int b) {
  Int quotient = a / b;
  if (a % b != 0 && a < 0) --quotient;
  return quotient;
}

// The pixel indices first..last along a row or a column; empty when first > last.
struct Span {
  std::int64_t first;
  std::int64_t last;
  bool Empty() const { return first > last; }
};

inline Span Intersect(Span a, Span b) {
  return {std::max(a.first, b.first), std::min(a.last, b.last)};
}

// The region's pixels along one row or column: at most two spans, in order, neither
// touching the other, so that the pixel just beyond either end of a span is outside.
struct Spans {
  int count = 0;
  Span span[2];

  void Add(Span s) {
    if (s.Empty()) return;
    if (count == 1) {
      Span& other = span[0];
      if (s.first <= other.last + 1 && other.first <= s.last + 1) {
        other = {std::min(s.first, other.first), std::max(s.last, other.last)};
        return;
      }
      if (s.first < other.first) std::swap(s, other);
    }
    span[count++] = s;
  }
  const Span* begin() const { return span; }
  const Span* end() const { return span + count; }
};

// Where the previous row's (or column's) ends fell. The next line's ends usually lie a
// pixel or two away, so a walk over consecutive lines starts each search there.
struct Hint {
  bool valid = false;
  std::int64_t ellipseFirst = 0;
  std::int64_t turn[2] = {0, 0};  // where each half-plane's test turns along the line
};

// How far a search from a hint goes before it falls back on an estimate.
constexpr std::int64_t HintSteps = 8;
constexpr std::int64_t Unbounded = std::numeric_limits<std::int64_t>::max();

// The first index in low..high where a test that is false and then true along the line
// turns true; high itself counts as true and is not evaluated. The search walks from the
// guess and gives up after maxSteps steps. It runs for every row drawn, so it is inlined
// into its callers, where the test's arithmetic folds into the loop.
template <typename Test>
[[gnu::always_inline]] inline std::optional<std::int64_t> FindTurn(const Test& test,
                                                                   std::int64_t low,
                                                                   std::int64_t high,
                                                                   std::int64_t guess,
                                                                   std::int64_t maxSteps) {
  const auto holds = [&](std::int64_t t) { return t >= high || test(t); };
  std::int64_t t = std::clamp(guess, low, high);
  std::int64_t steps = 0;
  if (holds(t)) {
    for (; t > low && holds(t - 1); --t) {
      if (++steps > maxSteps) return std::nullopt;
    }
  } else {
    for (; !holds(t); ++t) {
      if (++steps > maxSteps) return std::nullopt;
    }
  }
  return t;
}

template <typename Arithmetic>
class PieRegion {
  using Int = typename Arithmetic::Int;
  using Unsigned = typename Arithmetic::Unsigned;
  using V = Vec<Int>;

 public:
  // box is normalised and not empty (and within NarrowLimit for NarrowArithmetic); the
  // radial points are pixel corners anywhere.
  PieRegion(PixelRect box, PixelPoint radialStart, PixelPoint radialEnd)
      : sumX_(std::int64_t{box.left} + box.right),
        sumY_(std::int64_t{box.top} + box.bottom),
        diameterX_(std::int64_t{box.right} - box.left),
        diameterY_(std::int64_t{box.bottom} - box.top),
        diameterX2_(static_cast<Unsigned>(diameterX_) * static_cast<Unsigned>(diameterX_)),
        diameterY2_(static_cast<Unsigned>(diameterY_) * static_cast<Unsigned>(diameterY_)),
        ellipseBound_(diameterX2_ * diameterY2_) {
    const V start = Direction(radialStart);
    const V end = Direction(radialEnd);
    sweep_ = SweepOf(start, end);
    // cross(start, q) >= 0 and cross(q, end) >= 0, written as normal . q >= 0.
    normals_[0] = {-start.y, start.x};
    normals_[1] = {end.y, -end.x};
    rows_ = MakeAxis({2, 0}, box.left, box.right, diameterX_, diameterY_);
    columns_ = MakeAxis({0, -2}, box.top, box.bottom, diameterY_, diameterX_);
  }

  // The columns of the region in one row. The hint carries what the row before (or after)
  // found and is updated for the next.
  Spans Row(std::int64_t row, Hint& hint) const {
    return Along(rows_, {1 - sumX_, sumY_ - 2 * row - 1}, true, hint);
  }

  // The rows of the region in one column, likewise.
  Spans Column(std::int64_t column, Hint& hint) const {
    return Along(columns_, {2 * column + 1 - sumX_, sumY_ - 1}, false, hint);
  }

 private:
  enum class Sweep { Whole, HalfTurn, BelowHalfTurn, AboveHalfTurn };

  // What all rows (or all columns) share: the pixel centres along one are q0 + t * step
  // for the box's pixel indices t = first..last, and the pixel at mirror - t mirrors the
  // one at t through the centre.
  struct Axis {
    V step;
    std::int64_t first;
    std::int64_t last;
    std::int64_t mirror;
    double radius;         // the semi-axis along the line, in pixels
    double inverseAcross;  // per doubled unit of the semi-axis across it
    Int slope[2];          // normal . step, for both half-planes
    double inverseSlope[2];
  };

  Axis MakeAxis(V step, int first, int end, std::int64_t along, std::int64_t acrossDiameter) const {
    Axis axis{step,
              first,
              std::int64_t{end} - 1,
              std::int64_t{first} + end - 1,
              static_cast<double>(along) / 2,
              1 / static_cast<double>(acrossDiameter),
              {},
              {}};
    for (int k = 0; k < 2; ++k) {
      axis.slope[k] = Dot(normals_[k], step);
      axis.inverseSlope[k] = axis.slope[k] == 0 ? 0 : 1 / static_cast<double>(axis.slope[k]);
    }
    return axis;
  }

  static Int Abs(Int v) { return v < 0 ? -v : v; }

  V Direction(PixelPoint p) const { return {2 * Int{p.x} - sumX_, sumY_ - 2 * Int{p.y}}; }

  // The directions reach 2^33, so their products are taken 128 bits wide in any case.
  static Sweep SweepOf(V start, V end) {
    using Wide = WideArithmetic::Int;
    const Vec<Wide> u{start.x, start.y};
    const Vec<Wide> v{end.x, end.y};
    if ((u.x == 0 && u.y == 0) || (v.x == 0 && v.y == 0)) return Sweep::Whole;
    const Wide turn = Cross(u, v);
    if (turn > 0) return Sweep::BelowHalfTurn;
    if (turn < 0) return Sweep::AboveHalfTurn;
    return Dot(u, v) < 0 ? Sweep::HalfTurn : Sweep::Whole;
  }

  // (qx / a)^2 + (qy / b)^2 <= 1, multiplied out by (2a)^2 (2b)^2. Each term is bounded by
  // the right-hand side before the sum is taken, so nothing overflows.
  bool InEllipse(V q) const {
    const Int ax = Abs(q.x);
    const Int ay = Abs(q.y);
    if (ax > diameterX_ || ay > diameterY_) return false;
    const Unsigned xTerm = static_cast<Unsigned>(ax * ax) * diameterY2_;
    const Unsigned yTerm = static_cast<Unsigned>(ay * ay) * diameterX2_;
    return xTerm <= ellipseBound_ && yTerm <= ellipseBound_ - xTerm;
  }

  static V At(const Axis& axis, V q0, std::int64_t t) {
    return {q0.x + t * axis.step.x, q0.y + t * axis.step.y};
  }

  static std::int64_t ClampToIndex(double estimate, std::int64_t low, std::int64_t high) {
    return static_cast<std::int64_t>(
        std::clamp(estimate, static_cast<double>(low), static_cast<double>(high)));
  }

  // The ellipse's pixels along the line: one span, symmetric about the centre. Its first
  // end is searched for from the hint, or else from an estimate by the ellipse equation,
  // on the exact test, so that it agrees pixel for pixel with it; the last is its mirror.
  Span EllipseSpan(const Axis& axis, V q0, bool horizontal, const Hint& hint) const {
    const auto inside = [&](std::int64_t t) { return InEllipse(At(axis, q0, t)); };
    // The pixel nearest the centre is inside whenever any pixel of the line is, so the
    // search runs up to it; reaching the one after means the line misses the ellipse.
    const std::int64_t middle = FloorDiv<std::int64_t>(axis.mirror, 2);
    std::optional<std::int64_t> first;
    if (hint.valid) {
      first = FindTurn(inside, axis.first, middle + 1, hint.ellipseFirst, HintSteps);
    }
    if (!first) {
      const double ratio = static_cast<double>(horizontal ? q0.y : q0.x) * axis.inverseAcross;
      const double halfReach = axis.radius * std::sqrt(std::max(0.0, 1.0 - ratio * ratio));
      const double centre = static_cast<double>(axis.mirror) / 2;
      const std::int64_t estimate =
          ClampToIndex(std::ceil(centre - halfReach), axis.first, middle + 1);
      first = FindTurn(inside, axis.first, middle + 1, estimate, Unbounded);
    }
    if (*first > middle) return {middle, middle - 1};
    return {*first, axis.mirror - *first};
  }

  // The indices t of the line where normal . (q0 + t step) = slope * t + offset >= 0: a
  // half-plane's pixels along it. The index where the test turns is searched for from the
  // hint, or else from a floating-point estimate, on the exact test.
  Span HalfPlaneSpan(const Axis& axis, V q0, int k, Hint& hint) const {
    const Int slope = axis.slope[k];
    const Int offset = Dot(normals_[k], q0);
    if (slope == 0) {
      return offset >= 0 ? Span{axis.first, axis.last} : Span{axis.first, axis.first - 1};
    }
    // Searched for is the first pixel inside when the slope is positive, and the first
    // outside when it is negative.
    const auto turned = [&](std::int64_t t) { return (slope * t + offset >= 0) == (slope > 0); };
    std::optional<std::int64_t> turn;
    if (hint.valid) {
      turn = FindTurn(turned, axis.first, axis.last + 1, hint.turn[k], HintSteps);
    }
    if (!turn) {
      const double flip = -static_cast<double>(offset) * axis.inverseSlope[k];
      const double estimate = slope > 0 ? std::ceil(flip) : std::floor(flip) + 1;
      turn = FindTurn(turned, axis.first, axis.last + 1,
                      ClampToIndex(estimate, axis.first, axis.last + 1), Unbounded);
    }
    hint.turn[k] = *turn;
    return slope > 0 ? Span{*turn, axis.last} : Span{axis.first, *turn - 1};
  }

  Spans Along(const Axis& axis, V q0, bool horizontal, Hint& hint) const {
    Spans spans;
    const Span ellipse = EllipseSpan(axis, q0, horizontal, hint);
    if (ellipse.Empty()) {
      hint.valid = false;
      return spans;
    }
    switch (sweep_) {
      case Sweep::Whole:
        spans.Add(ellipse);
        break;
      case Sweep::HalfTurn:
        spans.Add(Intersect(ellipse, HalfPlaneSpan(axis, q0, 0, hint)));
        break;
      case Sweep::BelowHalfTurn: {
        const Span startSide = HalfPlaneSpan(axis, q0, 0, hint);
        const Span endSide = HalfPlaneSpan(axis, q0, 1, hint);
        spans.Add(Intersect(ellipse, Intersect(startSide, endSide)));
        break;
      }
      case Sweep::AboveHalfTurn:
        spans.Add(Intersect(ellipse, HalfPlaneSpan(axis, q0, 0, hint)));
        spans.Add(Intersect(ellipse, HalfPlaneSpan(axis, q0, 1, hint)));
        break;
    }
    hint.valid = true;
    hint.ellipseFirst = ellipse.first;
    return spans;
  }

  std::int64_t sumX_;
  std::int64_t sumY_;
  std::int64_t diameterX_;
  std::int64_t diameterY_;
  Unsigned diameterX2_;
  Unsigned diameterY2_;
  Unsigned ellipseBound_;
  Sweep sweep_;
  V normals_[2];  // of the start side and the end side
  Axis rows_;
  Axis columns_;
};

}  // namespace platform::raster::pie_region
