// Painting records of the metafile renderer: pens and brushes, lines, curves, polygons,
// shapes, path brackets, regions, bitmaps and gradients.
#include "pdf/TPdfEnum.h"

#include "pdf/TPdfBitmap.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "platform/gfx/Dib.h"
#include "platform/gfx/EmfRecordType.h"
#include "platform/gfx/EmfRecords.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace foliant {
namespace {

// polygon, polyPoly and paintPath use even-odd filling for ALTERNATE and nonzero filling for any
// other fill mode.
constexpr int ALTERNATE = 1;
// These are the per-point type bytes of EMR_POLYDRAW. PT_CLOSEFIGURE is a flag combined with a
// line or Bézier type.
constexpr std::uint8_t PT_CLOSEFIGURE = 1;
constexpr std::uint8_t PT_LINETO = 2;
constexpr std::uint8_t PT_BEZIERTO = 4;
constexpr std::uint8_t PT_MOVETO = 6;
// Any mode other than triangle is read as rectangles of two vertex indices each.
constexpr std::uint32_t GRADIENT_FILL_TRIANGLE = 2;

bool sameBox(const std::optional<TPdfBox>& a, const std::optional<TPdfBox>& b) {
  if (a.has_value() != b.has_value()) return false;
  // Boxes compare by exact value, so applyClip writes a new clip only when some coordinate
  // differs.
  return !a || (a->X == b->X && a->Y == b->Y && a->Width == b->Width && a->Height == b->Height);
}

// Point `index` of a run of 16-bit (small) or 32-bit points.
Point pointAt(const EmfRecordView& points, std::size_t index, bool small) {
  // Small points take 4 bytes and large ones 8. Example: index 3 reads offsets 12 and 14 when
  // small, and offset 24 when large.
  return small ? Point{points.i16(index * 4), points.i16(index * 4 + 2)} : points.pointL(index * 8);
}

// A picture's pixels (or the part of it the record names) as 24-bit RGB rows.
TPdfBitmap toPdfBitmap(const Bitmap& picture, Point src, Size srcSize) {
  int x0 = 0, y0 = 0, width = picture.width, height = picture.height;
  // The named source rectangle is used only when it lies wholly inside the picture; otherwise the
  // whole picture is converted. The 0LL + makes the sums 64-bit, so a huge extent cannot wrap
  // round and pass the check.
  if (srcSize.cx > 0 && srcSize.cy > 0 && src.x >= 0 && src.y >= 0 && 0LL + src.x + srcSize.cx <= picture.width &&
      0LL + src.y + srcSize.cy <= picture.height) {
    x0 = src.x;
    y0 = src.y;
    width = srcSize.cx;
    height = srcSize.cy;
  }
  TPdfBitmap bitmap(width, height, 24);
  bitmap.TopDown = true;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t argb = picture.pixel(x0 + x, y0 + y);
      // The output bytes are the low, middle and high byte of the pixel value in that order; the
      // top byte is dropped.
      row[3 * x] = static_cast<std::uint8_t>(argb);
      row[3 * x + 1] = static_cast<std::uint8_t>(argb >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(argb >> 16);
    }
  }
  return bitmap;
}

} // namespace

void TPdfEnum::applyClip() {
  // While a path is captured, nothing may be written between its operators, so clipping waits
  // until the path is painted or aborted.
  if (m_inPath || m_canvas.CapturingPath()) return;
  const TPdfDcState& s = state();
  // The clip in force is the intersection of clip and meta region when both exist, otherwise
  // whichever one is set, otherwise none.
  std::optional<TPdfBox> clip = s.Clip ? s.Clip : s.MetaRegion;
  if (s.Clip && s.MetaRegion) clip = IntersectBoxes(*s.Clip, *s.MetaRegion);
  if (sameBox(clip, m_appliedClip)) return;
  // The previous clip's q level is closed before a new one opens, so at most one clip level is
  // ever open.
  if (m_appliedClip) m_canvas.GRestore();
  m_appliedClip = clip;
  if (!clip) return;
  // The clip lives in a q level of its own, released when the clip changes.
  m_canvas.GSave();
  m_canvas.Rectangle(clip->X, clip->Y, clip->Width, clip->Height);
  m_canvas.Clip();
  // NewPath ends the clipping rectangle without painting it.
  m_canvas.NewPath();
}

void TPdfEnum::setFillColor(TColor c) {
  // The fill colour operator is written only when the canvas's current fill colour differs.
  if (m_canvas.State().FillColor != c) m_canvas.SetRGBFillColor(c);
}

void TPdfEnum::setStrokeColor(TColor c) {
  if (m_canvas.State().StrokeColor != c) m_canvas.SetRGBStrokeColor(c);
}

void TPdfEnum::preparePen() {
  const TPdfEnumPen& pen = state().Pen;
  if (pen.Null) return;
  setStrokeColor(pen.Color);
  // m_dashStyle holds the last style written. While it is empty it compares unequal to every
  // style, so the first prepared pen always writes a dash pattern.
  if (m_dashStyle != pen.Style) {
    static constexpr std::array<int, 2> kDash = {4, 4};
    static constexpr std::array<int, 2> kDot = {1, 1};
    static constexpr std::array<int, 4> kDashDot = {4, 1, 1, 1};
    static constexpr std::array<int, 6> kDashDotDot = {4, 1, 1, 1, 1, 1};
    switch (pen.Style) {
      case PS_DASH: m_canvas.SetDash(kDash, 0); break;
      case PS_DOT: m_canvas.SetDash(kDot, 0); break;
      case PS_DASHDOT: m_canvas.SetDash(kDashDot, 0); break;
      case PS_DASHDOTDOT: m_canvas.SetDash(kDashDotDot, 0); break;
      // Every style other than the four dashed ones writes an empty, solid pattern.
      default: m_canvas.SetDash({}, 0); break;
    }
    m_dashStyle = pen.Style;
  }
  // A width of 0, the thinnest line, is drawn as one logical unit. Example: with unitX 0.75, width
  // 0 gives 0.75 points and width 4 gives 3.
  const double width = (pen.Width > 0 ? pen.Width : 1.0) * unitX();
  if (m_canvas.State().LineWidth != width) m_canvas.SetLineWidth(width);
}

void TPdfEnum::prepareFill() {
  // The pen is prepared as well, because filled shapes are also stroked by the same painting
  // operator.
  preparePen();
  if (!state().Brush.Null) setFillColor(state().Brush.Color);
}

void TPdfEnum::fillOrStroke(bool evenOdd) {
  const bool brush = !state().Brush.Null, pen = !state().Pen.Null;
  // When both pen and brush are null, NewPath discards the figure so it cannot carry into the next
  // painting operator.
  if (brush && pen) evenOdd ? m_canvas.EoFillStroke() : m_canvas.FillStroke();
  else if (brush) evenOdd ? m_canvas.EoFill() : m_canvas.Fill();
  else if (pen) m_canvas.Stroke();
  else m_canvas.NewPath();
}

void TPdfEnum::endOpenFigure() {
  // Inside a bracket the figure stays in the captured path for paintPath to paint.
  if (inPath()) return;
  if (!state().Pen.Null) m_canvas.Stroke();
  else m_canvas.NewPath();
}

void TPdfEnum::fillRectWithBrush(const TPdfBox& box) {
  if (state().Brush.Null) return;
  applyClip();
  setFillColor(state().Brush.Color);
  m_canvas.Rectangle(box.X, box.Y, box.Width, box.Height);
  m_canvas.Fill();
}

void TPdfEnum::moveTo(Point p) {
  state().Position = p;
  // Outside a bracket only the position moves; the next line record starts its own figure there.
  if (inPath()) m_canvas.MoveToI(p.x, p.y);
}

// A line from the current position; a figure is started there first when none is open.
void TPdfEnum::lineTo(Point p) {
  // An unset position counts as the origin. Each call writes a fresh MoveTo, so it serves only
  // single strokes outside paths.
  const Point from = state().Position.value_or(Point{});
  m_canvas.MoveToI(from.x, from.y);
  m_canvas.LineToI(p.x, p.y);
  state().Position = p;
}

void TPdfEnum::lineToRecord(const EmfRecordView& r) {
  const Point p = r.pointL(8);
  if (inPath()) {
    // Inside a bracket the segment continues the captured figure without a MoveTo of its own.
    m_canvas.LineToI(p.x, p.y);
    state().Position = p;
    return;
  }
  // A null pen draws nothing but still moves the position.
  if (state().Pen.Null) {
    state().Position = p;
    return;
  }
  applyClip();
  preparePen();
  lineTo(p);
  m_canvas.Stroke();
}

// Open figures of lines or curves: from the first point, or from the current position for
// the "To" records. Returns the index of the first point still to draw.
std::size_t TPdfEnum::beginOpenFigure(const std::vector<Point>& pts, bool fromCurrent) {
  // Outside a bracket the clip and pen are set here; inside one, paintPath sets them when the path
  // is painted.
  if (!inPath()) {
    applyClip();
    preparePen();
  }
  if (!fromCurrent) {
    // Example: a PolyLine of 3 points moves to point 0 and returns 1, so lines go to points 1 and
    // 2. The "To" records return 0 and draw to all three points.
    m_canvas.MoveToI(pts[0].x, pts[0].y);
    return 1;
  }
  const Point from = state().Position.value_or(Point{});
  // Inside a bracket the captured figure already ends at the current position, so no MoveTo is
  // written and the figure continues.
  if (!inPath()) m_canvas.MoveToI(from.x, from.y);
  return 0;
}

void TPdfEnum::polyBezier(const EmfRecordView& r, bool fromCurrent) {
  const std::vector<Point> pts = decodePolyPoints(r);
  if (pts.empty()) return;
  // Each curve takes three points, and a trailing one or two points are skipped. Example:
  // PolyBezier with 7 points draws two curves from point 0; PolyBezierTo with 7 draws two curves
  // and leaves out point 6.
  for (std::size_t i = beginOpenFigure(pts, fromCurrent); i + 3 <= pts.size(); i += 3)
    m_canvas.CurveToCI(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
  // The position becomes the last point even when that point was a skipped leftover.
  state().Position = pts.back();
  endOpenFigure();
}

void TPdfEnum::polyLine(const EmfRecordView& r, bool fromCurrent) {
  const std::vector<Point> pts = decodePolyPoints(r);
  if (pts.empty()) return;
  // A PolyLine with both pen and brush null returns before touching the position. The "To" variant
  // still runs so that the position advances.
  if (!inPath() && !fromCurrent && state().Pen.Null && state().Brush.Null) return;
  for (std::size_t i = beginOpenFigure(pts, fromCurrent); i < pts.size(); ++i) m_canvas.LineToI(pts[i].x, pts[i].y);
  state().Position = pts.back();
  endOpenFigure();
}

void TPdfEnum::polygon(const EmfRecordView& r) {
  const std::vector<Point> pts = decodePolyPoints(r);
  if (pts.empty()) return;
  if (!inPath()) {
    // With neither pen nor brush, a polygon outside a bracket is skipped entirely and the position
    // does not change.
    if (state().Pen.Null && state().Brush.Null) return;
    applyClip();
    prepareFill();
  }
  m_canvas.MoveToI(pts[0].x, pts[0].y);
  for (std::size_t i = 1; i < pts.size(); ++i) m_canvas.LineToI(pts[i].x, pts[i].y);
  m_canvas.ClosePath();
  if (!inPath()) fillOrStroke(state().PolyFillMode == ALTERNATE);
}

void TPdfEnum::polyPoly(const EmfRecordView& r, bool closed) {
  // Bounds, number of figures, number of points, the figures' point counts, the points.
  const std::uint32_t figures = r.u32(24);
  const std::uint32_t total = r.u32(28);
  const bool small = r.type() == EMR_POLYPOLYLINE16 || r.type() == EMR_POLYPOLYGON16;
  const auto counts = r.slice(32, std::uint64_t{figures} * 4);
  // 64-bit arithmetic keeps a huge figure or point count from wrapping the offsets.
  const std::uint64_t pointsAt = 32 + std::uint64_t{figures} * 4;
  const EmfRecordView pointView(r.slice(pointsAt, std::uint64_t{total} * (small ? 4 : 8)), r.fileOffset() + pointsAt);
  const EmfRecordView countView(counts, r.fileOffset() + 32);
  if (!inPath()) {
    if (state().Pen.Null && state().Brush.Null) return;
    applyClip();
    closed ? prepareFill() : preparePen();
  }
  std::uint64_t next = 0;
  for (std::uint32_t f = 0; f < figures; ++f) {
    const std::uint32_t n = countView.u32(std::size_t{f} * 4);
    if (n == 0) continue;
    // Empty figures are skipped. The running total is checked before the points are read; example:
    // counts 3 and 4 with a total of 6 fail on the second figure.
    if (next + n > total) r.fail("polygon point counts exceed the points given");
    const Point first = pointAt(pointView, next, small);
    m_canvas.MoveToI(first.x, first.y);
    for (std::uint32_t k = 1; k < n; ++k) {
      const Point p = pointAt(pointView, next + k, small);
      m_canvas.LineToI(p.x, p.y);
    }
    if (closed) m_canvas.ClosePath();
    next += n;
  }
  if (inPath()) return;
  // Polygons are filled and stroked with the state's fill mode; polylines are only stroked.
  if (closed) fillOrStroke(state().PolyFillMode == ALTERNATE);
  else endOpenFigure();
}

void TPdfEnum::polyDraw(const EmfRecordView& r) {
  const std::vector<Point> pts = decodePolyPoints(r);
  const bool small = r.type() == EMR_POLYDRAW16;
  const auto types = r.slice(28 + std::uint64_t{pts.size()} * (small ? 4 : 8), pts.size());
  if (pts.empty()) return;
  if (!inPath()) {
    applyClip();
    preparePen();
  }
  // Drawing starts at the current position, so a LINETO or BEZIERTO before any MOVETO draws from
  // there.
  Point figureStart = state().Position.value_or(Point{});
  Point at = figureStart;
  bool figureOpen = false;
  const auto ensureFigure = [&] {
    if (!figureOpen) m_canvas.MoveToI(at.x, at.y);
    figureOpen = true;
  };
  const auto closeIfAsked = [&](std::uint8_t type) {
    if (!(type & PT_CLOSEFIGURE)) return;
    // The line back to the figure start is drawn explicitly before ClosePath. The position then
    // returns to the start, and the next segment opens a new figure there.
    m_canvas.LineToI(figureStart.x, figureStart.y);
    m_canvas.ClosePath();
    at = figureStart;
    figureOpen = false;
  };
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const std::uint8_t type = types[i];
    const std::uint8_t kind = type & ~PT_CLOSEFIGURE;
    if (kind == PT_MOVETO) {
      m_canvas.MoveToI(pts[i].x, pts[i].y);
      figureStart = at = pts[i];
      figureOpen = true;
    } else if (kind == PT_LINETO) {
      ensureFigure();
      m_canvas.LineToI(pts[i].x, pts[i].y);
      at = pts[i];
      closeIfAsked(type);
    } else if (kind == PT_BEZIERTO && i + 2 < pts.size()) {
      ensureFigure();
      m_canvas.CurveToCI(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
      i += 2;
      at = pts[i];
      // The close flag is taken from the type of the curve's end point.
      closeIfAsked(types[i]);
    } else {
      break;
    }
  }
  state().Position = at;
  endOpenFigure();
}

void TPdfEnum::shape(const EmfRecordView& r) {
  if (!inPath()) {
    applyClip();
    prepareFill();
  }
  const Rect box = r.rectL(8);
  // Round rectangles use the canvas's integer helper with the corner ellipse size; ellipses and
  // rectangles are drawn from the mapped box.
  if (r.type() == EMR_ROUNDRECT) {
    const Size corner = r.sizeL(24);
    m_canvas.RoundRectI({box.left, box.top, box.right, box.bottom}, corner.cx, corner.cy);
  } else {
    const TPdfBox b = logicalBox(box);
    if (r.type() == EMR_ELLIPSE) {
      m_canvas.Ellipse(b.X, b.Y, b.Width, b.Height);
      m_canvas.ClosePath();
    } else {
      m_canvas.Rectangle(b.X, b.Y, b.Width, b.Height);
    }
  }
  // Shapes always fill with the nonzero rule, whatever the state's fill mode.
  if (!inPath()) fillOrStroke(false);
}

void TPdfEnum::setPixel(const EmfRecordView& r) {
  const Point p = r.pointL(8);
  applyClip();
  // Only the low 24 bits give the colour. The width is one logical unit, so the dot covers one
  // unit.
  setStrokeColor(static_cast<TColor>(r.u32(16) & 0xFFFFFF));
  const double width = unitX();
  if (m_canvas.State().LineWidth != width) m_canvas.SetLineWidth(width);
  m_canvas.PointI(p.x, p.y);
  m_canvas.Stroke();
}

void TPdfEnum::beginPath() {
  // A path left captured by an earlier BEGINPATH is discarded. The clip is applied before the
  // capture begins, since none can be written inside it.
  if (m_canvas.CapturingPath()) m_canvas.DiscardCapturedPath();
  applyClip();
  m_canvas.BeginPathCapture();
  m_inPath = true;
  // GDI's current position starts at the origin.
  const Point from = state().Position.value_or(Point{});
  m_canvas.MoveToI(from.x, from.y);
}

void TPdfEnum::paintPath(std::uint32_t type) {
  // Every paint or abort record ends the bracket, even when no path was captured.
  m_inPath = false;
  if (!m_canvas.CapturingPath()) return;
  const bool brush = !state().Brush.Null, pen = !state().Pen.Null;
  const bool evenOdd = state().PolyFillMode == ALTERNATE;
  const bool fill = brush && (type == EMR_FILLPATH || type == EMR_STROKEANDFILLPATH);
  const bool stroke = pen && (type == EMR_STROKEPATH || type == EMR_STROKEANDFILLPATH);
  // Example: STROKEPATH with a null pen, or FILLPATH with a null brush, discards the path without
  // output.
  if (type == EMR_ABORTPATH || (!fill && !stroke)) {
    m_canvas.DiscardCapturedPath();
    return;
  }
  // Colours and widths first: PDF allows no such operator between a path and its painting.
  if (stroke) preparePen();
  if (fill) setFillColor(state().Brush.Color);
  m_canvas.WriteCapturedPath();
  if (fill && stroke) evenOdd ? m_canvas.EoFillStroke() : m_canvas.FillStroke();
  else if (fill) evenOdd ? m_canvas.EoFill() : m_canvas.Fill();
  else m_canvas.Stroke();
}

void TPdfEnum::fillRegion(const EmfRecordView& r) {
  // Bounds, region data size, brush handle, then the region: its header holds the bounds.
  const std::uint32_t brush = r.u32(28);
  // The record's brush is copied into the current state and stays selected after the record. A
  // handle that is out of range or holds no brush leaves the brush unchanged.
  if (brush < m_objects.size())
    if (const auto* b = std::get_if<TPdfEnumBrush>(&m_objects[brush])) state().Brush = *b;
  // Region data shorter than its 32-byte header has no bounds. Otherwise the region's bounds, read
  // at offset 48, are filled as one rectangle.
  if (r.u32(24) < 32) return;
  fillRectWithBrush(logicalBox(r.rectL(48)));
}

void TPdfEnum::bitBlt(const EmfRecordView& r) {
  const EmfBitBlt b = decodeBitBlt(r);
  if (b.info.empty()) {
    // Without a bitmap, only a PATCOPY blit paints, filling the destination with the brush; other
    // raster operations draw nothing.
    if (r.type() != EMR_TRANSPARENTBLT && b.rop == PATCOPY)
      fillRectWithBrush(logicalBox({b.dest.x, b.dest.y, clampCoordinate(0LL + b.dest.x + b.destSize.cx),
                                    clampCoordinate(0LL + b.dest.y + b.destSize.cy)}));
    return;
  }
  // EMR_BITBLT copies the destination's size; the stretching records give the source size.
  const Size srcSize = r.type() == EMR_BITBLT ? b.destSize : r.sizeL(100);
  std::optional<TColor> transparent;
  // For EMR_TRANSPARENTBLT the rop field holds the transparent colour, of which only the low 24
  // bits are kept.
  if (r.type() == EMR_TRANSPARENTBLT) transparent = static_cast<TColor>(b.rop & 0xFFFFFF);
  drawBitmap(r, b.info, b.bits, b.src, srcSize, b.dest, b.destSize, transparent);
}

void TPdfEnum::stretchDib(const EmfRecordView& r) {
  const EmfStretchDib d = decodeStretchDib(r);
  if (!d.info.empty()) drawBitmap(r, d.info, d.bits, d.src, d.srcSize, d.dest, d.destSize, std::nullopt);
}

void TPdfEnum::drawBitmap(const EmfRecordView& r, std::span<const std::uint8_t> info,
                          std::span<const std::uint8_t> bits, Point src, Size srcSize, Point dest, Size destSize,
                          std::optional<TColor> transparent) {
  const TPdfBox box = logicalBox({dest.x, dest.y, clampCoordinate(0LL + dest.x + destSize.cx),
                                  clampCoordinate(0LL + dest.y + destSize.cy)});
  // An empty or inverted destination draws nothing, and the DIB is then not decoded at all.
  if (box.Width <= 0 || box.Height <= 0) return;
  TPdfBitmap bitmap = toPdfBitmap(decodeDib(info, bits, r.fileOffset()), src, srcSize);
  bitmap.TransparentColor = transparent;
  applyClip();
  m_canvas.Doc().CachedImageXObject(bitmap, box);
}

void TPdfEnum::gradientFill(const EmfRecordView& r) {
  // Bounds, vertex count, gradient count, mode, the vertices (x, y, 16-bit red, green,
  // blue, alpha), then rectangles (two vertex indices) or triangles (three).
  const std::uint32_t vertexCount = r.u32(24);
  const std::uint32_t count = r.u32(28);
  const std::uint32_t mode = r.u32(32);
  // A record without vertices or without items draws nothing and leaves the clip untouched.
  if (vertexCount == 0 || count == 0) return;
  const auto vertices = r.slice(36, std::uint64_t{vertexCount} * 16);
  const std::uint32_t perItem = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
  const auto items = r.slice(36 + std::uint64_t{vertexCount} * 16, std::uint64_t{count} * perItem * 4);
  const EmfRecordView vertexView(vertices, r.fileOffset() + 36);
  const EmfRecordView itemView(items, r.fileOffset() + 36 + std::size_t{vertexCount} * 16);
  // colour does no range check of its own. Each call follows a vertex() call for the same index,
  // which fails first on a bad index.
  const auto vertex = [&](std::uint32_t index) {
    if (index >= vertexCount) r.fail("gradient vertex index out of range");
    return vertexView.pointL(std::size_t{index} * 16);
  };
  const auto colour = [&](std::uint32_t index) {
    const std::size_t at = std::size_t{index} * 16 + 8;
    // Each channel is 16-bit, and its high byte gives the 8-bit value. Example: red 0xFF00 gives
    // 255 and 0x8000 gives 128.
    return makeColor(static_cast<std::uint8_t>(vertexView.u16(at) >> 8), static_cast<std::uint8_t>(vertexView.u16(at + 2) >> 8),
                     static_cast<std::uint8_t>(vertexView.u16(at + 4) >> 8));
  };
  applyClip();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = std::size_t{i} * perItem * 4;
    const std::uint32_t a = itemView.u32(at), b = itemView.u32(at + 4);
    const Point pa = vertex(a), pb = vertex(b);
    // Each rectangle or triangle is filled flat in the colour of its first vertex; no colours are
    // blended between vertices.
    setFillColor(colour(a));
    if (perItem == 3) {
      const std::uint32_t c = itemView.u32(at + 8);
      const Point pc = vertex(c);
      m_canvas.MoveToI(pa.x, pa.y);
      m_canvas.LineToI(pb.x, pb.y);
      m_canvas.LineToI(pc.x, pc.y);
      m_canvas.ClosePath();
    } else {
      // A rectangle's two vertices are opposite corners and are mapped through logicalBox.
      const TPdfBox box = logicalBox({pa.x, pa.y, pb.x, pb.y});
      m_canvas.Rectangle(box.X, box.Y, box.Width, box.Height);
    }
    m_canvas.Fill();
  }
}

} // namespace foliant
