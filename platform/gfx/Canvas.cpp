/*
 * Implements the device-context state of the base canvas. Each setter normalises its value, drops
 * calls that change nothing, updates m_state and then calls the stateChanged hook so a backend can
 * mirror the change. Mapping changes recompute m_scaleX and m_scaleY in updateScale, which also
 * drops the cached SizedFont so that measurements use the font at the current scale. Drawing and
 * text calls check their input, then pass logical coordinates to the protected paint hooks. Text
 * outputs borrow the reusable scratch buffers and hand them back afterwards.
 */
#include "platform/gfx/Canvas.h"

#include "platform/base/Utf16.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace foliant {

// A zero or negative resolution is replaced by 96 dpi, so the metric scales below are never zero.
Canvas::Canvas(const DeviceInfo& device) : m_device(device) {
  if (m_device.dpiX <= 0)
    m_device.dpiX = 96;
  if (m_device.dpiY <= 0)
    m_device.dpiY = 96;
  updateScale();
}

Canvas::~Canvas() = default;

// Works out device pixels per logical unit for the mode. Metric modes divide the resolution by
// units per inch and flip y: 96 dpi in MM_LOMETRIC gives 96/254 ≈ 0.378 and -0.378. The isotropic
// and anisotropic modes use viewportExt / windowExt per axis and fall back to 1 when an extent is
// zero.
void Canvas::updateScale() {
  const double dx = m_device.dpiX;
  const double dy = m_device.dpiY;
  switch (m_state.mapMode) {
  case MM_LOMETRIC: m_scaleX = dx / 254.0; m_scaleY = -dy / 254.0; break;
  case MM_HIMETRIC: m_scaleX = dx / 2540.0; m_scaleY = -dy / 2540.0; break;
  case MM_LOENGLISH: m_scaleX = dx / 100.0; m_scaleY = -dy / 100.0; break;
  case MM_HIENGLISH: m_scaleX = dx / 1000.0; m_scaleY = -dy / 1000.0; break;
  case MM_TWIPS: m_scaleX = dx / 1440.0; m_scaleY = -dy / 1440.0; break;
  case MM_ISOTROPIC:
  case MM_ANISOTROPIC: {
    const Size w = m_state.windowExt;
    const Size v = m_state.viewportExt;
    m_scaleX = w.cx != 0 && v.cx != 0 ? static_cast<double>(v.cx) / w.cx : 1.0;
    m_scaleY = w.cy != 0 && v.cy != 0 ? static_cast<double>(v.cy) / w.cy : 1.0;
    // Isotropic keeps each axis's sign but gives both axes the smaller magnitude: a window of
    // 1000×1000 with a viewport of 500×-300 gives 0.5 and -0.3, then 0.3 and -0.3.
    if (m_state.mapMode == MM_ISOTROPIC) {
      const double s = std::min(std::abs(m_scaleX), std::abs(m_scaleY));
      m_scaleX = std::copysign(s, m_scaleX);
      m_scaleY = std::copysign(s, m_scaleY);
    }
    break;
  }
  default: m_scaleX = 1; m_scaleY = 1; break;
  }
  // The font's logical size depends on the scale, so the cached SizedFont must be rebuilt.
  invalidateFont();
}

void Canvas::setMapMode(MapMode mode) {
  // Values outside the enum's range are treated as MM_TEXT.
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
    mode = MM_TEXT;
  if (mode == m_state.mapMode)
    return;
  m_state.mapMode = mode;
  updateScale();
  stateChanged(StateItem::MapMode);
}

void Canvas::setWindowOrg(Point origin) {
  if (origin == m_state.windowOrg)
    return;
  m_state.windowOrg = origin;
  stateChanged(StateItem::WindowOrg);
}

void Canvas::setWindowExt(Size extent) {
  // A zero extent is ignored and the previous one is kept. The extent is stored in every mode, but
  // only the isotropic and anisotropic scales read it.
  if (extent == m_state.windowExt || extent.cx == 0 || extent.cy == 0)
    return;
  m_state.windowExt = extent;
  updateScale();
  stateChanged(StateItem::WindowExt);
}

void Canvas::setViewportOrg(Point origin) {
  if (origin == m_state.viewportOrg)
    return;
  m_state.viewportOrg = origin;
  stateChanged(StateItem::ViewportOrg);
}

void Canvas::setViewportExt(Size extent) {
  // Same rule as setWindowExt: a zero extent is ignored.
  if (extent == m_state.viewportExt || extent.cx == 0 || extent.cy == 0)
    return;
  m_state.viewportExt = extent;
  updateScale();
  stateChanged(StateItem::ViewportExt);
}

Point Canvas::lpToDp(Point p) const { return {roundCoordinate(deviceX(p.x)), roundCoordinate(deviceY(p.y))}; }

// Inverts deviceX and deviceY: with both origins 0 and a scale of 0.5, device x 40 maps back to
// logical 80.
Point Canvas::dpToLp(Point p) const {
  return {roundCoordinate((p.x - m_state.viewportOrg.x) / m_scaleX + m_state.windowOrg.x),
          roundCoordinate((p.y - m_state.viewportOrg.y) / m_scaleY + m_state.windowOrg.y)};
}

// Corners are converted independently, so under a flipped y axis the result has top below bottom;
// callers that need order use normalized().
Rect Canvas::lpToDp(const Rect& r) const {
  const Point a = lpToDp(Point{r.left, r.top});
  const Point b = lpToDp(Point{r.right, r.bottom});
  return {a.x, a.y, b.x, b.y};
}

Rect Canvas::dpToLp(const Rect& r) const {
  const Point a = dpToLp(Point{r.left, r.top});
  const Point b = dpToLp(Point{r.right, r.bottom});
  return {a.x, a.y, b.x, b.y};
}

void Canvas::setFont(const LogFont& font) {
  if (font == m_state.font)
    return;
  m_state.font = font;
  invalidateFont();
  stateChanged(StateItem::Font);
}

void Canvas::setPen(const Pen& pen) {
  Pen p = pen;
  // System colours are resolved before comparing, so two names for the same RGB count as no
  // change.
  p.color = ColorToRGB(p.color);
  if (p == m_state.pen)
    return;
  m_state.pen = p;
  stateChanged(StateItem::Pen);
}

void Canvas::setBrush(const Brush& brush) {
  Brush b = brush;
  b.color = ColorToRGB(b.color);
  if (b == m_state.brush)
    return;
  m_state.brush = b;
  stateChanged(StateItem::Brush);
}

void Canvas::setTextColor(TColor color) {
  color = ColorToRGB(color);
  if (color == m_state.textColor)
    return;
  m_state.textColor = color;
  stateChanged(StateItem::TextColor);
}

void Canvas::setBkColor(TColor color) {
  color = ColorToRGB(color);
  if (color == m_state.bkColor)
    return;
  m_state.bkColor = color;
  stateChanged(StateItem::BkColor);
}

void Canvas::setBkMode(int mode) {
  // Any value other than TRANSPARENT is stored as OPAQUE.
  mode = mode == TRANSPARENT ? TRANSPARENT : OPAQUE;
  if (mode == m_state.bkMode)
    return;
  m_state.bkMode = mode;
  stateChanged(StateItem::BkMode);
}

void Canvas::setTextAlign(std::uint32_t align) {
  if (align == m_state.textAlign)
    return;
  m_state.textAlign = align;
  stateChanged(StateItem::TextAlign);
}

// Only stored, with no hook called. A breakCount of zero or less clears both values. textWidth
// tests justifyBreaks, and charAdvances passes justifyExtra to the font.
void Canvas::setTextJustification(int extra, int breakCount) {
  m_state.justifyExtra = breakCount > 0 ? extra : 0;
  m_state.justifyBreaks = breakCount > 0 ? breakCount : 0;
}

int Canvas::save() {
  // The whole State, clip included, is pushed, so restore brings the clip back as well.
  m_saved.push_back(m_state);
  stateSaved();
  return static_cast<int>(m_saved.size());
}

void Canvas::restore() {
  if (m_saved.empty())
    return;
  m_state = std::move(m_saved.back());
  m_saved.pop_back();
  // The restored state may carry another mapping, so the scale and the cached font are recomputed
  // before the hook runs.
  updateScale();
  stateRestored();
}

void Canvas::intersectClipRect(const Rect& r) {
  // The clip is kept in normalized device pixels, so rectangles on flipped axes intersect
  // correctly; the hook still receives the logical rectangle.
  const Rect d = lpToDp(r).normalized();
  m_state.clip = m_state.clip ? intersect(*m_state.clip, d) : d;
  clipIntersected(r);
}

Rect Canvas::clipBox() const {
  // Without a clip, the whole device surface is reported.
  const Rect d = m_state.clip ? *m_state.clip : Rect{0, 0, m_device.width, m_device.height};
  return dpToLp(d);
}

const SizedFont& Canvas::sizedFont() const {
  if (!m_sizedFont) {
    // Built lazily and cached until the scale or the font changes. defaultEm is 12 points in
    // logical units: at 96 dpi and scale 1 that is 12*96/72 = 16. ay/ax is passed as the aspect
    // for unequal axis scales.
    const double ay = std::abs(m_scaleY);
    const double ax = std::abs(m_scaleX);
    const double defaultEm = 12.0 * m_device.dpiY / 72.0 / ay;
    m_sizedFont.emplace(SizedFont::fromLogFont(m_state.font, defaultEm, ay / ax));
  }
  return *m_sizedFont;
}

TextMetrics Canvas::textMetrics() const {
  TextMetrics t = sizedFont().textMetrics();
  // The digitized aspect reports the device resolution, not the logical scale.
  t.digitizedAspectX = m_device.dpiX;
  t.digitizedAspectY = m_device.dpiY;
  return t;
}

Size Canvas::textExtent(std::string_view utf8) const { return {textWidth(utf8), textHeight(utf8)}; }

int Canvas::textWidth(std::string_view utf8) const {
  // Without justification the font measures directly; otherwise the per-character advances, which
  // carry the extra space, are summed.
  if (m_state.justifyBreaks == 0)
    return sizedFont().textWidth(utf8);
  charAdvances(utf8ToUtf16(utf8, utf8::Replacement::PerByte), m_dxScratch);
  return std::accumulate(m_dxScratch.begin(), m_dxScratch.end(), 0);
}

int Canvas::textHeight(std::string_view) const { return sizedFont().textMetrics().height; }

int Canvas::fitCount(std::u16string_view text, int maxExtent, std::vector<int>* partialExtents) const {
  return sizedFont().fitCount(text, maxExtent, partialExtents);
}

std::size_t Canvas::fitBytes(std::string_view utf8, int maxExtent) const { return sizedFont().fitBytes(utf8, maxExtent); }

void Canvas::charAdvances(std::u16string_view text, std::vector<int>& dx) const {
  sizedFont().advances(text, dx, m_state.justifyExtra);
}

void Canvas::moveTo(Point p) {
  if (p == m_state.position)
    return;
  m_state.position = p;
  stateChanged(StateItem::Position);
}

void Canvas::lineTo(Point p) {
  paintLine(m_state.position, p);
  m_state.position = p;
}

void Canvas::rectangle(const Rect& r) { paintRectangle(r); }
void Canvas::ellipse(const Rect& r) { paintEllipse(r); }

void Canvas::polyline(std::span<const Point> points) {
  if (points.size() >= 2)
    paintPoly(points, false);
}

void Canvas::polygon(std::span<const Point> points) {
  if (points.size() >= 2)
    paintPoly(points, true);
}

void Canvas::fillRect(const Rect& r) {
  if (m_state.brush.style != BS_NULL && !r.isEmpty())
    paintFillRect(r);
}

void Canvas::textOut(Point p, std::string_view utf8) {
  // A canvas that does not paint still goes on when TA_UPDATECP must move the current position.
  if (!paints() && !(m_state.textAlign & TA_UPDATECP))
    return;
  // Taken out while in use: a backend that draws text of its own cannot overwrite it.
  std::u16string text = std::move(m_textScratch);
  assignUtf16(text, utf8, utf8::Replacement::PerByte);
  extTextOut(p, 0, nullptr, text);
  m_textScratch = std::move(text);
}

void Canvas::extTextOut(Point p, std::uint32_t options, const Rect* rect, std::u16string_view text, std::span<const int> dx) {
  // Empty text still goes through when an opaque rectangle is to be filled.
  if (text.empty() && !(rect && (options & ETO_OPAQUE)))
    return;
  const bool updateCp = (m_state.textAlign & TA_UPDATECP) != 0;
  if (!paints() && !updateCp)
    return;
  // The advance scratch is moved out and back, as the text scratch is, so a paintText that
  // measures text cannot clobber the span being passed.
  std::vector<int> own = std::move(m_advanceScratch);
  // Too few caller advances means the font's own are used. Extra advances are cut to one per
  // UTF-16 unit: 5 advances for 3 units keeps the first 3.
  if (dx.size() < text.size()) {
    charAdvances(text, own);
    dx = own;
  }
  dx = dx.first(text.size());
  TextRun run;
  // With TA_UPDATECP the point argument is ignored and output starts at the current position,
  // which then moves right by the summed advances.
  run.origin = updateCp ? m_state.position : p;
  run.options = options;
  if (rect)
    run.rect = *rect;
  run.text = text;
  run.dx = dx;
  paintText(run);
  if (updateCp)
    m_state.position.x += std::accumulate(dx.begin(), dx.end(), 0);
  m_advanceScratch = std::move(own);
}

void Canvas::textRect(const Rect& r, Point p, std::string_view utf8) {
  std::uint32_t options = ETO_CLIPPED;
  // The background colour is set to the brush colour before the paint check, so this state change
  // happens even when nothing is drawn.
  if (m_state.brush.style != BS_NULL) {
    options |= ETO_OPAQUE;
    setBkColor(m_state.brush.color);
  }
  if (!paints() && !(m_state.textAlign & TA_UPDATECP))
    return;
  std::u16string text = std::move(m_textScratch);
  assignUtf16(text, utf8, utf8::Replacement::PerByte);
  extTextOut(p, options, &r, text);
  m_textScratch = std::move(text);
}

Canvas::TextBox Canvas::textBox(const TextRun& run) const {
  const TextMetrics tm = textMetrics();
  TextBox box;
  box.width = std::accumulate(run.dx.begin(), run.dx.end(), 0);
  box.height = tm.height;
  // down is +1 when logical y grows down the device, as in MM_TEXT, and -1 in the y-up metric
  // modes.
  box.down = scaleY() > 0 ? 1.0 : -1.0;
  box.left = run.origin.x;
  const std::uint32_t h = m_state.textAlign & TA_HORIZONTAL_MASK;
  if (h == TA_CENTER)
    box.left -= box.width / 2.0;
  else if (h == TA_RIGHT)
    box.left -= box.width;
  box.baseline = run.origin.y;
  const std::uint32_t v = m_state.textAlign & TA_VERTICAL_MASK;
  // With origin y 100, down +1 and ascent 10, TA_TOP puts the baseline at 110 and the top at 100.
  // TA_BOTTOM raises the baseline by the descent, and baseline alignment keeps 100.
  if (v == TA_TOP)
    box.baseline += box.down * tm.ascent;
  else if (v == TA_BOTTOM)
    box.baseline -= box.down * tm.descent;
  box.top = box.baseline - box.down * tm.ascent;
  return box;
}

void Canvas::stretchBitmap(const Rect& dest, const Bitmap& bitmap, std::uint32_t rop) {
  // Null bitmaps and empty destinations never reach the backend.
  if (!bitmap.isNull() && !dest.isEmpty())
    paintBitmap(dest, bitmap, rop);
}

void Canvas::gdiComment(std::span<const std::uint8_t> data) { paintComment(data); }

} // namespace foliant
