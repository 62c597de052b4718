// Laying formatted text out into a rectangle, line by line.
#include "report/TRichTextDocument.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/SizedFont.h"
#include "report/ReportText.h"
#include "report/ReportUnits.h"
#include "report/TextIndent.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace foliant {
namespace {

constexpr int kDefaultTabTwips = 720; // half an inch, as rich text sets tabs by default
constexpr int kMinFontSize = 4;

LogFont fontOf(const TRichTextFormat& f, int dpiY) {
  LogFont font;
  font.faceName = f.FontName;
  font.height = -MulDiv(f.Size > 0 ? f.Size : kMinFontSize, dpiY, 72);
  font.weight = f.Bold ? FW_BOLD : FW_NORMAL;
  font.italic = f.Italic;
  font.underline = f.Underline;
  return font;
}

// One character of a paragraph with the run it belongs to.
struct ParaChar {
  char32_t cp;
  std::size_t run;
  std::size_t at; // byte offset in the run's text
};

// A paragraph being laid out: its characters and the measured fonts of its runs.
class ParagraphLayout {
public:
  ParagraphLayout(const TRichParagraph& paragraph, const TRichTextFormat& emptyFormat, int dpiX, int dpiY)
      : m_paragraph(paragraph), m_emptyFormat(emptyFormat), m_dpiX(dpiX), m_dpiY(dpiY), m_fonts(paragraph.Runs.size()) {
    for (std::size_t r = 0; r < paragraph.Runs.size(); ++r)
      for (const Utf8Char& c : DecodeUtf8(paragraph.Runs[r].Text))
        m_chars.push_back({c.cp, r, c.at});
    while (m_indentEnd < m_chars.size() && m_chars[m_indentEnd].cp == U' ')
      ++m_indentEnd;
    if (m_indentEnd == m_chars.size())
      m_indentEnd = 0; // blanks only: drawn as they are
  }

  struct Line {
    double indent = 0;       // where its first character is drawn
    std::size_t begin = 0;
    std::size_t drawEnd = 0; // trailing blanks are not drawn
    std::size_t next = 0;    // where the next line starts
    int ascent = 0;
    int height = 0;
  };

  [[nodiscard]] std::size_t size() const { return m_chars.size(); }
  [[nodiscard]] const ParaChar& at(std::size_t i) const { return m_chars[i]; }

  const TRichTextFormat& formatOf(std::size_t run) const {
    return run < m_paragraph.Runs.size() ? m_paragraph.Runs[run].Format : m_emptyFormat;
  }

  const SizedFont& fontOfRun(std::size_t run) {
    if (run >= m_fonts.size()) {
      if (!m_emptyFont)
        m_emptyFont.emplace(SizedFont::fromLogFont(fontOf(m_emptyFormat, m_dpiY), 16, 1.0 * m_dpiX / m_dpiY));
      return *m_emptyFont;
    }
    if (!m_fonts[run])
      m_fonts[run].emplace(SizedFont::fromLogFont(fontOf(formatOf(run), m_dpiY), 16, 1.0 * m_dpiX / m_dpiY));
    return *m_fonts[run];
  }

  // The advance of character i at x (tabs jump to the next default stop).
  double advance(std::size_t i, double x) {
    if (m_chars[i].cp == U'\t') {
      const double step = static_cast<double>(kDefaultTabTwips) * m_dpiX / 1440;
      return (std::floor(x / step) + 1) * step - x;
    }
    return fontOfRun(m_chars[i].run).advance(m_chars[i].cp);
  }

  // The line that starts at `begin` in `width` pixels: it ends after the last blank that
  // fits, or where the width runs out when a word fills the whole line. A paragraph's
  // leading blanks are its indent: every line of it starts under its first word (a tree's
  // deep entry wraps under itself, never at the margin); an indent past half the width is
  // drawn narrower, the deeper the narrower, so that a deeper indent still starts further
  // right and the words keep room (IndentOnLine).
  Line breakLine(std::size_t begin, int width) {
    Line line;
    if (begin < m_indentEnd)
      begin = m_indentEnd;
    line.begin = begin;
    line.indent = m_indentEnd > 0 ? drawnIndent(width) : 0;
    double x = line.indent;
    std::size_t end = m_chars.size();
    std::size_t lastBreak = 0;
    for (std::size_t i = begin; i < m_chars.size(); ++i) {
      const char32_t cp = m_chars[i].cp;
      const double adv = advance(i, x);
      if (cp != U' ' && i > begin && x + adv > width) {
        end = lastBreak > begin ? lastBreak : i;
        break;
      }
      x += adv;
      if (cp == U' ' || cp == U'\t')
        lastBreak = i + 1;
    }
    line.drawEnd = end;
    while (line.drawEnd > begin && m_chars[line.drawEnd - 1].cp == U' ')
      --line.drawEnd;
    line.next = end;
    while (line.next < m_chars.size() && m_chars[line.next].cp == U' ')
      ++line.next;
    measureHeight(line);
    return line;
  }

  // Draws the line with its top at `top` from `left`; links placed go to `links`.
  void drawLine(Canvas& canvas, const Line& line, int left, int top, std::vector<TRichTextDocument::TPlacedLink>& links) {
    double x = line.indent;
    std::size_t i = line.begin;
    while (i < line.drawEnd) {
      const std::size_t run = m_chars[i].run;
      const double startX = x;
      std::size_t j = i;
      while (j < line.drawEnd && m_chars[j].run == run && m_chars[j].cp != U'\t')
        x += advance(j++, x);
      if (j > i)
        drawSegment(canvas, run, i, j, left + static_cast<int>(std::lround(startX)), left + static_cast<int>(std::lround(x)),
                    top, line, links);
      if (j < line.drawEnd && m_chars[j].cp == U'\t')
        x += advance(j++, x);
      i = j;
    }
  }

private:
  // Where the words of an indented paragraph start in `width`.
  double drawnIndent(int width) {
    if (!m_indent) {
      double indent = 0;
      for (std::size_t i = 0; i < m_indentEnd; ++i)
        indent += advance(i, indent);
      m_indent = indent;
    }
    return IndentOnLine(*m_indent, width);
  }

  void measureHeight(Line& line) {
    int ascent = 0;
    int descent = 0;
    auto add = [&](std::size_t run) {
      const TextMetrics tm = fontOfRun(run).textMetrics();
      ascent = std::max(ascent, tm.ascent);
      descent = std::max(descent, tm.descent + tm.externalLeading);
    };
    if (line.begin >= line.next) {
      // An empty line has the height of the format it would have.
      add(line.begin < m_chars.size() ? m_chars[line.begin].run : (m_chars.empty() ? m_fonts.size() : m_chars.back().run));
    } else {
      std::size_t previous = SIZE_MAX;
      for (std::size_t i = line.begin; i < line.next; ++i)
        if (m_chars[i].run != previous)
          add(previous = m_chars[i].run);
    }
    line.ascent = ascent;
    line.height = std::max(1, ascent + descent);
  }

  void drawSegment(Canvas& canvas, std::size_t run, std::size_t from, std::size_t to, int x1, int x2, int top,
                   const Line& line, std::vector<TRichTextDocument::TPlacedLink>& links) {
    const TRichTextFormat& format = formatOf(run);
    const std::string& text = m_paragraph.Runs[run].Text;
    const std::size_t a = m_chars[from].at;
    const std::size_t b = to < m_chars.size() && m_chars[to].run == run ? m_chars[to].at : text.size();
    const Rect box{x1, top, x2, top + line.height};
    if (format.Background != clNone) {
      canvas.setBrush({BS_SOLID, format.Background});
      canvas.fillRect(box);
    }
    canvas.setFont(fontOf(format, canvas.device().dpiY));
    canvas.setTextColor(format.Color);
    canvas.textOut({x1, top + line.ascent}, std::string_view(text).substr(a, b - a));
    if (format.Link.empty())
      return;
    if (!links.empty() && links.back().Target == format.Link && links.back().RectPx.right == x1 && links.back().RectPx.top == top)
      links.back().RectPx.right = x2;
    else
      links.push_back({format.Link, box});
  }

  const TRichParagraph& m_paragraph;
  const TRichTextFormat& m_emptyFormat;
  int m_dpiX;
  int m_dpiY;
  std::vector<ParaChar> m_chars;
  std::size_t m_indentEnd = 0; // the leading blanks
  std::optional<double> m_indent;
  std::vector<std::optional<SizedFont>> m_fonts;
  std::optional<SizedFont> m_emptyFont;
};

// Keeps the canvas's state across the drawing of a range.
class SavedCanvas {
public:
  explicit SavedCanvas(Canvas& canvas) : m_canvas(canvas) {
    m_canvas.save();
    m_canvas.setMapMode(MM_TEXT);
    m_canvas.setBkMode(TRANSPARENT);
    m_canvas.setTextAlign(TA_BASELINE | TA_LEFT);
  }
  ~SavedCanvas() { m_canvas.restore(); }
  SavedCanvas(const SavedCanvas&) = delete;
  SavedCanvas& operator=(const SavedCanvas&) = delete;

private:
  Canvas& m_canvas;
};

} // namespace

TRichTextDocument::TFormatResult TRichTextDocument::formatRange(Canvas& canvas, const TFormatRange& range, bool render,
                                                                bool atLeastOneLine) const {
  const int dpiX = canvas.device().dpiX;
  const int dpiY = canvas.device().dpiY;
  const Rect px{TwipsToPx(range.RectTwips.left, dpiX), TwipsToPx(range.RectTwips.top, dpiY),
                TwipsToPx(range.RectTwips.right, dpiX), TwipsToPx(range.RectTwips.bottom, dpiY)};
  TFormatResult result;
  const int total = TextLength();
  result.Next = std::max(range.First, 0);
  result.BottomTwips = range.RectTwips.top;
  if (result.Next >= total) {
    result.Next = total;
    return result;
  }

  std::optional<SavedCanvas> saved;
  if (render)
    saved.emplace(canvas);
  // The paragraph holding the first character; a position on a break starts the next one.
  std::size_t p = static_cast<std::size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), result.Next) - m_starts.begin()) - 1;
  std::size_t offset = static_cast<std::size_t>(result.Next - m_starts[p]);
  if (static_cast<int>(offset) >= m_lengths[p] && m_lengths[p] > 0 && p + 1 < m_paragraphs.size()) {
    ++p;
    offset = 0;
  }
  const int width = px.right - px.left;
  int y = px.top;
  bool placed = false;
  for (; p < m_paragraphs.size(); ++p, offset = 0) {
    ParagraphLayout layout(m_paragraphs[p], DefaultFormat, dpiX, dpiY);
    do {
      const ParagraphLayout::Line line = layout.breakLine(offset, width);
      if (y + line.height > px.bottom && !(atLeastOneLine && !placed)) {
        result.Next = m_starts[p] + static_cast<int>(offset);
        result.BottomTwips = PxToTwips(y, dpiY);
        return result;
      }
      if (render)
        layout.drawLine(canvas, line, px.left, y, result.Links);
      placed = true;
      y += line.height;
      offset = line.next;
    } while (offset < layout.size());
  }
  result.Next = total;
  result.BottomTwips = PxToTwips(y, dpiY);
  return result;
}

} // namespace foliant
