#pragma once
// Small geometry types of the PDF writer: boxes and rectangles in points, and the 2-D
// affine transform of metafile world coordinates.

namespace foliant {

// A box given by its lower-left corner (PDF space) and its size.
struct TPdfBox {
  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
};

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
