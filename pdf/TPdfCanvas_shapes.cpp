// Shapes built on the path operators, and metafile coordinates converted to points.
#include "pdf/TPdfCanvas.h"

#include <algorithm>
#include <utility>

namespace foliant {
namespace {
// Distance of the control points of a quarter circle, as a fraction of the radius.
constexpr double kBezierArc = 0.5522847771644592;
} // namespace

// Draws the ellipse inscribed in the box as four Bezier quarter arcs. It starts at the middle of
// the left side, goes through the y edge, the right side and the far y edge, and ends at the start
// point without writing h. For example, a 100 by 50 box gives radii of 50 and 25 and control
// offsets of about 27.6 and 13.8.
void TPdfCanvas::Ellipse(double x, double y, double width, double height) {
  const double rx = width / 2, ry = height / 2;
  const double kx = kBezierArc * rx, ky = kBezierArc * ry;
  MoveTo(x, y + ry);
  CurveToC(x, y + ry - ky, x + rx - kx, y, x + rx, y);
  CurveToC(x + rx + kx, y, x + width, y + ry - ky, x + width, y + ry);
  CurveToC(x + width, y + ry + ky, x + rx + kx, y + height, x + rx, y + height);
  CurveToC(x + rx - kx, y + height, x, y + ry + ky, x, y + ry);
}

void TPdfCanvas::RoundRect(double x1, double y1, double x2, double y2, double cx, double cy) {
  // cx and cy are corner diameters and are halved to radii. The four edges are joined by quarter
  // arcs, and ClosePath ends the subpath.
  const double rx = cx / 2, ry = cy / 2;
  const double kx = kBezierArc * rx, ky = kBezierArc * ry;
  MoveTo(x1 + rx, y1);
  LineTo(x2 - rx, y1);
  CurveToC(x2 - rx + kx, y1, x2, y1 + ry - ky, x2, y1 + ry);
  LineTo(x2, y2 - ry);
  CurveToC(x2, y2 - ry + ky, x2 - rx + kx, y2, x2 - rx, y2);
  LineTo(x1 + rx, y2);
  CurveToC(x1 + rx - kx, y2, x1, y2 - ry + ky, x1, y2 - ry);
  LineTo(x1, y1 + ry);
  CurveToC(x1, y1 + ry - ky, x1 + rx - kx, y1, x1 + rx, y1);
  ClosePath();
}

// 0.01 is in points and is not converted.
void TPdfCanvas::PointI(int x, int y) { Rectangle(I2X(x), I2Y(y), 0.01, 0.01); }

double TPdfCanvas::mappedX(double x) const {
  const auto& m = Mapping;
  // A zero window extent counts as a ratio of 1, which avoids dividing by zero. For example, with
  // window origin 100, viewport origin 0 and ratio 2, x = 150 becomes 100.
  const double ext = m.WindowExtX != 0 ? static_cast<double>(m.ViewportExtX) / m.WindowExtX : 1.0;
  return (x - m.WindowOrgX) * ext + m.ViewportOrgX;
}

double TPdfCanvas::mappedY(double y) const {
  const auto& m = Mapping;
  const double ext = m.WindowExtY != 0 ? static_cast<double>(m.ViewportExtY) / m.WindowExtY : 1.0;
  return (y - m.WindowOrgY) * ext + m.ViewportOrgY;
}

// Applies the window-to-viewport mapping, then the world transform, then DevScale, and adds the
// page offset.
double TPdfCanvas::I2X(double x) const { return (WorldFactorX * mappedX(x) + WorldOffsetX) * DevScale + OffsetX; }

double TPdfCanvas::I2Y(double y) const {
  // The result is measured down from the top of the page. For example, on an 842-point page with
  // DevScale 0.75 and the identity mapping, y = 100 becomes 842 − 75 = 767.
  return PageHeight() - OffsetY - (WorldFactorY * mappedY(y) + WorldOffsetY) * DevScale;
}

void TPdfCanvas::MoveToI(int x, int y) { MoveTo(I2X(x), I2Y(y)); }
void TPdfCanvas::LineToI(int x, int y) { LineTo(I2X(x), I2Y(y)); }
void TPdfCanvas::MoveToS(double x, double y) { MoveTo(I2X(x), I2Y(y)); }
void TPdfCanvas::LineToS(double x, double y) { LineTo(I2X(x), I2Y(y)); }

void TPdfCanvas::CurveToCI(int x1, int y1, int x2, int y2, int x3, int y3) {
  CurveToC(I2X(x1), I2Y(y1), I2X(x2), I2Y(y2), I2X(x3), I2Y(y3));
}

void TPdfCanvas::RoundRectI(const TPdfIntRect& r, int cx, int cy) {
  // Corner sizes are lengths: scaled, not mapped; y is negative as the axis is flipped.
  RoundRect(I2X(r.Left), I2Y(r.Top), I2X(r.Right), I2Y(r.Bottom), cx * DevScale * WorldFactorX,
            -cy * DevScale * WorldFactorY);
}

TPdfRect TPdfCanvas::RectI(const TPdfIntRect& r) const {
  TPdfRect p{I2X(r.Left), I2Y(r.Top), I2X(r.Right), I2Y(r.Bottom)};
  // The mapping and the flipped y axis can reverse either pair, so the corners are swapped into
  // order.
  if (p.Left > p.Right) std::swap(p.Left, p.Right);
  if (p.Bottom > p.Top) std::swap(p.Bottom, p.Top);
  return p;
}

TPdfBox TPdfCanvas::BoxI(const TPdfIntRect& r) const {
  const TPdfRect p = RectI(r);
  // Width and height are never negative because RectI has ordered the corners.
  return {p.Left, p.Bottom, p.Right - p.Left, p.Top - p.Bottom};
}

TPdfIntRect TPdfCanvas::NormalizeRect(const TPdfIntRect& r) {
  // Only orders the corners and does not convert them. In metafile coordinates Top becomes the
  // smaller y.
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}

TPdfRect TPdfCanvas::NormalizeRect(const TPdfRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}

} // namespace foliant
