// Text records of the metafile renderer, and its page-reference comments.
#include "pdf/TPdfEnum.h"

#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "platform/gfx/EmfRecords.h"
#include "platform/gfx/GdiComment.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace foliant {
namespace {

constexpr double kMaxFontSize = 2000;  // points, the most a page's text state takes

std::string trimmed(const std::string& text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t first = 0, last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

} // namespace

void TPdfEnum::drawExtTextOut(const EmfRecordView& r) {
  const EmfExtTextOut t = decodeExtTextOut(r);
  TPdfDcState& s = state();
  const TPdfEnumFont& font = s.Font;
  const bool updateCp = (s.TextAlign & TA_UPDATECP) != 0;
  const Point ref = updateCp ? s.Position.value_or(Point{}) : Point{clampCoordinate(t.reference.x), clampCoordinate(t.reference.y)};
  const Rect rect{clampCoordinate(t.rect.left), clampCoordinate(t.rect.top), clampCoordinate(t.rect.right),
                  clampCoordinate(t.rect.bottom)};
  const bool hasRect = !rect.normalized().isEmpty();
  const bool clip = (t.options & ETO_CLIPPED) && hasRect;
  const bool opaque = (t.options & ETO_OPAQUE) && hasRect;
  const TPdfBox box = logicalBox(rect);
  if (t.text.empty()) {
    // ExtTextOut without text still paints its opaque rectangle.
    if (opaque) {
      applyClip();
      setFillColor(s.BkColor);
      m_canvas.Rectangle(box.X, box.Y, box.Width, box.Height);
      m_canvas.Fill();
    }
    return;
  }

  // Font at its size in points: an em of |lfHeight| (a character height) or of the cell
  // height less internal leading.
  const double fx = unitX(), fy = unitY();
  const double height = font.Font.height < 0 ? -static_cast<double>(font.Font.height) : font.EmHeight;
  const double size = std::clamp(height * fy, 0.0, kMaxFontSize);
  m_canvas.SetFontFromLogFont(font.Font, size);

  // Natural width W and target width T (the record's advances), in points.
  const bool glyphIndexes = (t.options & ETO_GLYPH_INDEX) != 0;
  const double natural = glyphIndexes ? 0 : m_canvas.TextWidth(t.text);
  double target = natural;
  if (!t.dx.empty()) target = std::accumulate(t.dx.begin(), t.dx.end(), 0.0) * fx;
  const bool rotated = font.Angle != 0;
  double scaling = 100;
  double wordSpace = 0;
  if (natural > 0 && std::isfinite(target)) {
    const auto blanks = static_cast<double>(std::count(t.text.begin(), t.text.end(), u' '));
    if (m_canvas.TextJustification && blanks > 0 && (target - natural) / fx > blanks) {
      wordSpace = (target - natural) / blanks;
    } else {
      const double ratio = target * 100 / natural;
      if ((ratio < m_canvas.HorizontalScaleBottom || ratio > m_canvas.HorizontalScaleTop) && !rotated) scaling = ratio;
    }
  }
  if (!std::isfinite(target)) target = natural;

  // The baseline origin in points: the reference point moved by the alignment along the
  // text's direction u = (cos, sin) and its "down" d = (sin, -cos).
  const double radians = font.Angle * std::numbers::pi / 180;
  const double cosA = std::cos(radians), sinA = std::sin(radians);
  const std::uint32_t horizontal = s.TextAlign & TA_HORIZONTAL_MASK;
  const std::uint32_t vertical = s.TextAlign & TA_VERTICAL_MASK;
  const double along = horizontal == TA_CENTER ? target / 2 : horizontal == TA_RIGHT ? target : 0;
  const double ascent = font.Ascent * fy, descent = font.Descent * fy;
  const double down = vertical == TA_BASELINE ? 0 : vertical == TA_BOTTOM ? -descent : ascent;
  const double x = m_canvas.I2X(ref.x) - along * cosA + down * sinA;
  const double y = m_canvas.I2Y(ref.y) - along * sinA - down * cosA;

  // Clipping that cuts nothing is left out: the text's cells lie inside the rectangle (with
  // a margin after the end for glyphs, italic ones above all, reaching past their advances;
  // the ascent and descent already hold every glyph).
  const auto corner = [&](double along, double up) {
    return std::pair{x + along * cosA - up * sinA, y + along * sinA + up * cosA};
  };
  bool cuts = false;
  if (clip) {
    const double margin = size * 0.2, tolerance = 0.01;
    for (const auto& [cx, cy] : {corner(0, ascent), corner(target + margin, ascent),
                                 corner(target + margin, -descent), corner(0, -descent)})
      if (cx < box.X - tolerance || cx > box.X + box.Width + tolerance || cy < box.Y - tolerance ||
          cy > box.Y + box.Height + tolerance)
        cuts = true;
  }
  applyClip();
  if (cuts) {
    m_canvas.GSave();
    if (opaque) setFillColor(s.BkColor);
    m_canvas.Rectangle(box.X, box.Y, box.Width, box.Height);
    m_canvas.Clip();
    if (opaque) m_canvas.Fill();  // the clip's path is also the opaque box
    else m_canvas.NewPath();
  } else if (opaque) {
    setFillColor(s.BkColor);
    m_canvas.Rectangle(box.X, box.Y, box.Width, box.Height);
    m_canvas.Fill();
  }
  if (s.BkMode == OPAQUE && !(opaque && clip)) {
    // The character cells on the background colour, as GDI paints them.
    setFillColor(s.BkColor);
    const auto [x0, y0] = corner(0, ascent);
    const auto [x1, y1] = corner(target, ascent);
    const auto [x2, y2] = corner(target, -descent);
    const auto [x3, y3] = corner(0, -descent);
    m_canvas.MoveTo(x0, y0);
    m_canvas.LineTo(x1, y1);
    m_canvas.LineTo(x2, y2);
    m_canvas.LineTo(x3, y3);
    m_canvas.ClosePath();
    m_canvas.Fill();
  }
  // Stretching set after the clip's q, so that its Q takes it back with the clip.
  if (scaling != 100) m_canvas.SetHorizontalScaling(scaling);
  if (wordSpace > 0) m_canvas.SetWordSpace(wordSpace);
  setFillColor(s.TextColor);
  m_canvas.RightToLeft = (t.options & ETO_RTLREADING) != 0;
  m_canvas.BeginText();
  if (rotated) m_canvas.SetTextMatrix(cosA, sinA, -sinA, cosA, x, y);
  else m_canvas.MoveTextPoint(x, y);
  if (glyphIndexes) {
    const std::vector<std::uint16_t> glyphs(t.text.begin(), t.text.end());
    m_canvas.ShowGlyphs(glyphs);
  } else {
    m_canvas.ShowText(t.text);
  }
  m_canvas.EndText();
  if (font.Font.underline) drawTextDecoration(x + size / 8 * sinA, y - size / 8 * cosA, cosA, sinA, target, size);
  if (font.Font.strikeOut) drawTextDecoration(x - size / 3 * sinA, y + size / 3 * cosA, cosA, sinA, target, size);
  if (cuts) {
    m_canvas.GRestore();
  } else {
    if (scaling != 100) m_canvas.SetHorizontalScaling(100);
    if (wordSpace > 0) m_canvas.SetWordSpace(0);
  }
  if (updateCp) s.Position = Point{clampCoordinate(std::llround(ref.x + (fx > 0 ? target / fx : 0))), ref.y};
}

void TPdfEnum::drawTextDecoration(double x, double y, double cosA, double sinA, double length, double size) {
  setStrokeColor(state().TextColor);
  if (m_dashStyle != PS_SOLID) {
    m_canvas.SetDash({}, 0);
    m_dashStyle = PS_SOLID;
  }
  m_canvas.SetLineWidth(size / 15);
  m_canvas.MoveTo(x, y);
  m_canvas.LineTo(x + length * cosA, y + length * sinA);
  m_canvas.Stroke();
}

void TPdfEnum::handleGdiComment(std::span<const std::uint8_t> data) {
  const std::optional<GdiCommentData> comment = parseGdiComment(data);
  if (!comment) return;
  TPdfDocument& doc = m_canvas.Doc();
  // Outline and bookmark comments follow a move to the target, whose y they take.
  const double top = state().Position ? m_canvas.I2Y(state().Position->y) : m_canvas.PageHeight();
  switch (comment->kind) {
    case gckOutline: doc.AddOutlineItem(trimmed(comment->text), comment->level, top); break;
    case gckBookmark: doc.AddNamedDestination(top, comment->text); break;
    case gckLink: {
      const Rect& rc = comment->rect;
      doc.AddLinkAnnotation(m_canvas.RectI({rc.left, rc.top, rc.right, rc.bottom}), comment->text);
      break;
    }
  }
}

} // namespace foliant
