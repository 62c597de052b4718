#pragma once
// Integer points, sizes and rectangles in the GDI sense: a rectangle's right and bottom
// edges lie just outside what it fills, and y may grow upward in metric mapping modes,
// so `top` can be greater than `bottom`.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace foliant {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  [[nodiscard]] int width() const { return right - left; }
  [[nodiscard]] int height() const { return bottom - top; }
  // True when the rectangle covers no area in either orientation of the y axis.
  [[nodiscard]] bool isEmpty() const { return left >= right || top == bottom; }
  // Left <= right and top <= bottom.
  [[nodiscard]] Rect normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  }
  [[nodiscard]] bool contains(Point p) const {
    const Rect n = normalized();
    return p.x >= n.left && p.x < n.right && p.y >= n.top && p.y < n.bottom;
  }
  bool operator==(const Rect&) const = default;
};

// Coordinates beyond what GDI accepts (signed 28 bits) are clamped to that range, so that
// arithmetic on values read from damaged files cannot overflow.
inline constexpr int kMaxCoordinate = (1 << 27) - 1;
inline int clampCoordinate(long long v) {
  return static_cast<int>(std::clamp<long long>(v, -kMaxCoordinate, kMaxCoordinate));
}
// Rounded to the nearest whole unit and held inside the same range, so sums of results
// cannot overflow int.
inline int roundCoordinate(double v) {
  if (std::isnan(v))
    return 0;
  v = std::clamp(v, -double(kMaxCoordinate), double(kMaxCoordinate));
  // Halves away from zero, as lround, without a library call for every advance measured:
  // the fraction the truncation leaves is exact.
  const int whole = static_cast<int>(v);
  const double fraction = v - whole;
  return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

// The overlap of two normalized rectangles; empty (all zero) when they do not meet.
inline Rect intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom)
    return {};
  return r;
}

// The smallest normalized rectangle holding both (an empty rectangle adds nothing).
inline Rect unite(const Rect& a, const Rect& b) {
  if (a.left >= a.right || a.top >= a.bottom)
    return b;
  if (b.left >= b.right || b.top >= b.bottom)
    return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

} // namespace foliant
