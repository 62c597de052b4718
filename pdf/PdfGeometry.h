#pragma once
// Small geometry types of the PDF writer: boxes and rectangles in points, and the 2-D
// affine transform of metafile world coordinates.

#include <algorithm>

namespace foliant {

// A box given by its lower-left corner (PDF space) and its size.
struct TPdfBox {
  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
};

// The common part of two boxes; empty (zero width or height) when they do not meet.
inline TPdfBox IntersectBoxes(const TPdfBox& a, const TPdfBox& b) {
  const double left = std::max(a.X, b.X), bottom = std::max(a.Y, b.Y);
  const double right = std::min(a.X + a.Width, b.X + b.Width), top = std::min(a.Y + a.Height, b.Y + b.Height);
  return {left, bottom, std::max(0.0, right - left), std::max(0.0, top - bottom)};
}

// A rectangle given by two corners (annotation rectangles).
struct TPdfRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

// A rectangle in metafile logical units.
struct TPdfIntRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// M11 M12 / M21 M22 / Dx Dy, as metafiles store a world transform.
struct TXform {
  float M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
};

// A followed by B.
inline TXform CombineXform(const TXform& a, const TXform& b) {
  return {a.M11 * b.M11 + a.M12 * b.M21, a.M11 * b.M12 + a.M12 * b.M22,
          a.M21 * b.M11 + a.M22 * b.M21, a.M21 * b.M12 + a.M22 * b.M22,
          a.Dx * b.M11 + a.Dy * b.M21 + b.Dx, a.Dx * b.M12 + a.Dy * b.M22 + b.Dy};
}

inline void SetIdentityXform(TXform& x) { x = TXform{}; }

struct TXformScaleOffset {
  double ScaleX = 1, ScaleY = 1, OffsetX = 0, OffsetY = 0;
};

// The scale and offset parts; rotation and shear are left out.
inline TXformScaleOffset XformScaleAndOffset(const TXform* x) {
  if (x == nullptr) return {};
  return {x->M11, x->M22, x->Dx, x->Dy};
}

} // namespace foliant
