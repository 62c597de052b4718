#include "platform/gfx/qt/QPainterCanvas.h"

#include "platform/base/Utf16.h"
#include "platform/gfx/TextShaping.h"

#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRawFont>

#include <cmath>
#include <map>
#include <numeric>
#include <optional>

namespace foliant {
namespace {

QColor qColor(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(redOf(rgb), greenOf(rgb), blueOf(rgb));
}

QRectF deviceRect(const Rect& d) {
  const Rect n = d.normalized();
  return QRectF(n.left, n.top, n.width(), n.height());
}

// The system font engine's raw font when it is the very face file we measured with (same
// glyph numbers): print engines can then embed it as a font and keep the text searchable.
// Otherwise the file itself, which print engines draw as outlines.
QRawFont loadRawFont(const FontFace& face) {
  QFont request(QString::fromStdString(face.familyName()));
  request.setStyleName(QString::fromStdString(face.styleName()));
  request.setHintingPreference(QFont::PreferNoHinting);
  QRawFont system = QRawFont::fromFont(request);
  bool same = system.isValid();
  for (char32_t cp : {U'A', U'g', U'0', U'\u00E9'}) {
    if (!same)
      break;
    const QList<quint32> g = system.glyphIndexesForString(QString::fromUcs4(&cp, 1));
    same = g.size() == 1 && g[0] == face.glyphIndex(cp);
  }
  if (same && system.familyName().toStdString() == face.familyName())
    return system;
  return QRawFont(QString::fromStdString(face.filePath()), 12, QFont::PreferNoHinting);
}

// Raw fonts are costly to open: keep them per thread (a canvas is used on one thread).
// Sized copies are kept too: each size change builds a new font engine with an empty glyph
// cache, and pages of tables draw thousands of runs at the same few sizes.
QRawFont rawFont(const FontFace& face, double pixelSize) {
  thread_local std::map<const FontFace*, QRawFont> cache;
  thread_local std::map<std::pair<const FontFace*, long long>, QRawFont> sizedCache;
  const std::pair<const FontFace*, long long> key{&face, std::llround(pixelSize * 64)};
  if (auto s = sizedCache.find(key); s != sizedCache.end())
    return s->second;
  auto it = cache.find(&face);
  if (it == cache.end())
    it = cache.emplace(&face, loadRawFont(face)).first;
  QRawFont sized = it->second;
  sized.setPixelSize(pixelSize);
  if (sizedCache.size() >= 256)
    sizedCache.clear();
  sizedCache.emplace(key, sized);
  return sized;
}

} // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, const DeviceInfo& device) : Canvas(device), m_painter(painter) {}

QPainterCanvas::~QPainterCanvas() {
  while (m_painterSaves-- > 0)
    m_painter.restore();
}

void QPainterCanvas::stateSaved() {
  m_painter.save();
  ++m_painterSaves;
}

void QPainterCanvas::stateRestored() {
  if (m_painterSaves > 0) {
    m_painter.restore();
    --m_painterSaves;
  }
}

void QPainterCanvas::clipIntersected(const Rect& r) {
  const QRectF clip = deviceRect(lpToDp(r));
  if (m_painter.hasClipping())
    m_painter.setClipRect(clip, Qt::IntersectClip);
  else
    m_painter.setClipRect(clip);
}

void QPainterCanvas::applyPen() {
  const Pen& p = pen();
  if (p.style == PS_NULL) {
    m_painter.setPen(Qt::NoPen);
    return;
  }
  const double width = p.width == 0 ? 1.0 : std::max(1.0, std::abs(p.width * scaleX()));
  QPen qp(qColor(p.color), width);
  switch (p.style) {
  case PS_DASH: qp.setStyle(Qt::DashLine); break;
  case PS_DOT: qp.setStyle(Qt::DotLine); break;
  case PS_DASHDOT: qp.setStyle(Qt::DashDotLine); break;
  case PS_DASHDOTDOT: qp.setStyle(Qt::DashDotDotLine); break;
  default: qp.setStyle(Qt::SolidLine); break;
  }
  qp.setCapStyle(width > 1.5 ? Qt::RoundCap : Qt::FlatCap);
  qp.setJoinStyle(width > 1.5 ? Qt::RoundJoin : Qt::MiterJoin);
  m_painter.setPen(qp);
}

void QPainterCanvas::applyBrush() {
  if (brush().style == BS_NULL)
    m_painter.setBrush(Qt::NoBrush);
  else
    m_painter.setBrush(qColor(brush().color));
}

void QPainterCanvas::paintLine(Point from, Point to) {
  if (pen().style == PS_NULL)
    return;
  applyPen();
  m_painter.drawLine(QPointF(deviceX(from.x), deviceY(from.y)), QPointF(deviceX(to.x), deviceY(to.y)));
}

void QPainterCanvas::paintRectangle(const Rect& r) {
  const QRectF box = deviceRect(lpToDp(r));
  if (brush().style != BS_NULL)
    m_painter.fillRect(box, qColor(brush().color));
  if (pen().style == PS_NULL)
    return;
  applyPen();
  m_painter.setBrush(Qt::NoBrush);
  const double half = m_painter.pen().widthF() / 2;
  m_painter.drawRect(box.adjusted(half, half, -half, -half));
}

void QPainterCanvas::paintEllipse(const Rect& r) {
  applyPen();
  applyBrush();
  m_painter.drawEllipse(deviceRect(lpToDp(r)));
}

void QPainterCanvas::paintPoly(std::span<const Point> points, bool closed) {
  QPolygonF poly;
  poly.reserve(static_cast<int>(points.size()));
  for (const Point& p : points)
    poly << QPointF(deviceX(p.x), deviceY(p.y));
  applyPen();
  if (closed) {
    applyBrush();
    m_painter.drawPolygon(poly, Qt::OddEvenFill);
  } else {
    m_painter.drawPolyline(poly);
  }
}

void QPainterCanvas::paintFillRect(const Rect& r) { m_painter.fillRect(deviceRect(lpToDp(r)), qColor(brush().color)); }

// True when the text's cells (its advances by the line height) lie inside `clip`: clipping
// would cut nothing then (at most a glyph's overhang past its advance).
bool QPainterCanvas::textInside(const TextBox& box, const Rect& clip) const {
  const Rect c = clip.normalized();
  const double bottom = box.top + box.down * box.height;
  return box.left >= c.left && box.left + box.width <= c.right && std::min(box.top, bottom) >= c.top &&
         std::max(box.top, bottom) <= c.bottom;
}

double QPainterCanvas::glyphStretch() const {
  const SizedFont& sf = sizedFont();
  const double emPixels = sf.emHeight() * std::abs(scaleY());
  return emPixels > 0 ? sf.emWidth() * std::abs(scaleX()) / emPixels : 1.0;
}

void QPainterCanvas::paintText(const TextRun& run) {
  const TextBox box = textBox(run);
  const int escapement = font().escapement;
  // A clip that cuts nothing is left out, and the painter's state is saved only for what
  // changes it: in a print file each costs a clip path and a state save and restore, which
  // made up half of a table page.
  const bool clipped =
      run.rect && (run.options & ETO_CLIPPED) && (escapement != 0 || !textInside(box, *run.rect));
  const bool saved = clipped || escapement != 0 || std::abs(glyphStretch() - 1.0) > 0.001;
  if (saved)
    m_painter.save();
  // The opaque and clip rectangles are upright even for rotated text, as in GDI.
  if (run.rect && (run.options & ETO_OPAQUE))
    m_painter.fillRect(deviceRect(lpToDp(*run.rect)), qColor(bkColor()));
  if (clipped)
    m_painter.setClipRect(deviceRect(lpToDp(*run.rect)), Qt::IntersectClip);
  if (const int esc = escapement; esc != 0) {
    const QPointF pivot(deviceX(run.origin.x), deviceY(run.origin.y));
    m_painter.translate(pivot);
    m_painter.rotate(-esc / 10.0); // counter-clockwise on a y-down device
    m_painter.translate(-pivot);
  }
  if (bkMode() == OPAQUE) {
    const QPointF a(deviceX(box.left), deviceY(box.top));
    const QPointF b(deviceX(box.left + box.width), deviceY(box.top + box.down * box.height));
    m_painter.fillRect(QRectF(a, b).normalized(), qColor(bkColor()));
  }
  drawGlyphs(run, box.left, box.baseline);
  drawDecorations(box.left, box.baseline, box.width);
  if (saved)
    m_painter.restore();
}

void QPainterCanvas::drawGlyphs(const TextRun& run, double startX, double baseline) {
  const SizedFont& sf = sizedFont();
  const double emPixels = sf.emHeight() * std::abs(scaleY());
  // Nothing legible lies outside this range; a damaged record must not make the rasterizer
  // build glyphs the size of a house.
  if (emPixels <= 0.01 || emPixels > 20000)
    return;
  const double stretch = glyphStretch();
  const double baseY = deviceY(baseline);
  // Glyphs are filled with the pen's colour; a pen of that colour already set stays (its
  // width does not matter), so lines and texts of one colour do not switch pens each time.
  const QColor color = qColor(textColor());
  if (m_painter.pen().style() == Qt::NoPen || m_painter.pen().color() != color)
    m_painter.setPen(color);
  if (std::abs(stretch - 1.0) > 0.001) {
    const QPointF pivot(deviceX(startX), baseY);
    m_painter.translate(pivot);
    m_painter.scale(stretch, 1.0);
    m_painter.translate(-pivot);
  }
  // One glyph run per stretch of glyphs drawn by the same face.
  const FontFace* runFace = nullptr;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(static_cast<qsizetype>(run.text.size()));
  positions.reserve(static_cast<qsizetype>(run.text.size()));
  auto flush = [&] {
    if (runFace && !glyphs.isEmpty()) {
      QGlyphRun glyphRun;
      glyphRun.setRawFont(rawFont(*runFace, emPixels));
      glyphRun.setGlyphIndexes(glyphs);
      glyphRun.setPositions(positions);
      m_painter.drawGlyphRun(QPointF(0, 0), glyphRun);
    }
    glyphs.clear();
    positions.clear();
  };
  // A print file gets every glyph's position as a number: whole device pixels (a printer's
  // are 1/300 inch or finer) keep them short, which makes the file smaller and quicker to
  // write. A screen keeps the exact positions.
  const bool wholePixels = m_painter.paintEngine() != nullptr && m_painter.paintEngine()->type() == QPaintEngine::Pdf;
  auto onDevice = [wholePixels](double v) { return wholePixels ? std::round(v) : v; };
  // A glyph at logical x, raised by `up` device pixels. With a stretched font the painter
  // scales x around the start: positions undo it.
  const double x0 = deviceX(startX);
  auto add = [&](const FontFace* face, std::uint16_t glyph, double x, double up) {
    if (face != runFace) {
      flush();
      runFace = face;
    }
    glyphs.append(glyph);
    positions.append(QPointF(onDevice(x0 + (deviceX(x) - x0) / stretch), onDevice(baseY - up)));
  };
  // Characters one by one, each at the start of its advance.
  double x = startX;
  auto addCharacters = [&](std::size_t from, std::size_t to) {
    std::size_t i = from;
    while (i < to) {
      const std::size_t at = i;
      const char32_t cp = nextCodePoint(run.text, i);
      if (cp > 0x20 && cp != 0xA0) {
        const FontFace::CharInfo info = sf.face().charInfo(cp);
        add(info.face, info.glyph, x, 0);
      }
      x += std::accumulate(run.dx.begin() + static_cast<std::ptrdiff_t>(at), run.dx.begin() + static_cast<std::ptrdiff_t>(i), 0);
    }
  };
  const std::optional<std::vector<TextItem>> items = shapeLine(run.text, (run.options & ETO_RTLREADING) != 0, sf.face());
  if (!items) {
    addCharacters(0, run.text.size());
    flush();
    return;
  }
  // Shaped lines in visual order; each cluster takes the advances its characters were
  // given, so that the line fills the width it was measured (and justified) to.
  for (const TextItem& item : *items) {
    if (!item.shaped()) {
      addCharacters(item.start, item.end);
      continue;
    }
    const double unitX = sf.emWidth() / item.face->metrics().unitsPerEm;
    const double unitUp = sf.emHeight() / item.face->metrics().unitsPerEm * std::abs(scaleY());
    for (const ShapedCluster& cluster : clustersOf(item)) {
      double pen = x;
      for (const ShapedGlyph& g : cluster.glyphs) {
        add(item.face, g.glyph, pen + g.xOffset * unitX, g.yOffset * unitUp);
        pen += g.advance * unitX;
      }
      x += std::accumulate(run.dx.begin() + static_cast<std::ptrdiff_t>(cluster.start),
                           run.dx.begin() + static_cast<std::ptrdiff_t>(cluster.end), 0);
    }
  }
  flush();
}

void QPainterCanvas::drawDecorations(double startX, double baseline, double width) {
  if (!font().underline && !font().strikeOut)
    return;
  const SizedFont& sf = sizedFont();
  const OutlineMetrics& m = sf.face().metrics();
  const double unit = sf.emHeight() / m.unitsPerEm; // logical units per design unit
  const double down = scaleY() > 0 ? 1.0 : -1.0;
  auto bar = [&](double offsetUp, double thickness) {
    const double t = std::max(thickness * unit, 1.0 / std::abs(scaleY()));
    const double y = baseline - down * offsetUp * unit;
    const QRectF r = QRectF(QPointF(deviceX(startX), deviceY(y)), QPointF(deviceX(startX + width), deviceY(y + down * t))).normalized();
    m_painter.fillRect(r, qColor(textColor()));
  };
  if (font().underline)
    bar(m.underlinePosition, std::max(1, m.underlineThickness));
  if (font().strikeOut)
    bar(m.strikeoutPosition, m.strikeoutSize);
}

void QPainterCanvas::paintBitmap(const Rect& dest, const Bitmap& bitmap, std::uint32_t rop) {
  const QImage image(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
                     bitmap.width * 4, QImage::Format_ARGB32);
  const Rect d = lpToDp(dest);
  QImage shown = image.mirrored(d.right < d.left, d.bottom < d.top);
  m_painter.save();
  const bool raster = m_painter.paintEngine() && m_painter.paintEngine()->type() == QPaintEngine::Raster;
  if (raster && rop == SRCINVERT)
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  else if (raster && rop == SRCAND)
    m_painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  else if (raster && rop == SRCPAINT)
    m_painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
  m_painter.drawImage(deviceRect(d), shown);
  m_painter.restore();
}

} // namespace foliant
