// Columns and rows across them.
#include "report/TGDIPages.h"

#include "report/ReportText.h"

#include <algorithm>
#include <cstdlib>

namespace foliant {
namespace {

bool hasControlCharacter(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32)
      return true;
  return false;
}

} // namespace

void TGDIPages::DefineColumns(std::span<const int> widths, TReportColumnAlign alignment) {
  m_columns.clear();
  long long total = 0;
  for (int w : widths)
    total += std::llabs(w);
  if (total < 1)
    return;
  int left = m_margins.left;
  const long long avail = m_device.PageWidthPx - m_margins.left - m_margins.right;
  for (int w : widths) {
    const int right = static_cast<int>(std::llabs(w) * avail / total) + left;
    m_columns.push_back({left, right, w < 0 ? rcaCenter : alignment, false});
    left = right;
  }
}

void TGDIPages::SetColumnBold(std::size_t column, bool bold) {
  if (column < m_columns.size())
    m_columns[column].Bold = bold;
}

int TGDIPages::WrapCellText(std::string_view text, int width, std::vector<std::string>* lines) {
  return foliant::WrapCellText(TextCanvas(), text, width, lines);
}

int TGDIPages::TextWidthPx(std::string_view text) { return TextCanvas().textWidth(text); }

void TGDIPages::SetClearBrush() {
  Canvas& canvas = PageCanvas();
  canvas.setBrush({BS_NULL, clWhite});
  // Text over a clear brush leaves the background alone.
  canvas.setBkMode(TRANSPARENT);
}

void TGDIPages::DrawTextAcrossColumns(std::span<const std::string> texts, TColor background) {
  if (m_columns.empty() || texts.empty())
    return;
  const std::size_t last = std::min(m_columns.size(), texts.size()) - 1;
  const int lh = LineHeightPx();
  EnsureLineRoom();
  // The spacing of the columns: wrapped text keeps it free at a column's right edge, so
  // neighbouring cells never touch.
  const int pad = ColumnSpacingPx();

  // Wrapped cells are broken once, here, and drawn from the same lines below.
  std::vector<std::vector<std::string>> wrapped(last + 1);
  std::vector<bool> wraps(last + 1, false);
  int lines = 1;
  if (m_wordWrapLeftCols) {
    Canvas& measure = PageCanvas();
    for (std::size_t i = 0; i <= last; ++i) {
      const TColRec& col = m_columns[i];
      const std::string& cell = texts[i];
      if (col.Align != rcaLeft || col.Right <= col.Left || cell.empty())
        continue;
      const int room = std::max(1, col.Right - col.Left - pad);
      if (hasControlCharacter(cell) || measure.textWidth(cell) > room) {
        wraps[i] = true;
        lines = std::max(lines, WrapCellText(cell, room, &wrapped[i]));
      }
    }
    // A row that a new page holds whole goes there whole.
    if (lines > 1 && !HasRoomForLines(lines) && (m_rowsTop < 0 || lh * lines + m_rowsTop < RowsLimitPx()))
      StartPageForRows();
  }

  const TColumnRow row{texts.first(last + 1), wrapped, wraps, background, lh, pad};
  // A row taller than the room left continues on the next pages, under their headings.
  for (int from = 0;;) {
    const int room = std::max(1, (RowsLimitPx() - m_y - 1) / lh);
    const int count = std::min(room, lines - from);
    DrawRowLines(row, from, count);
    from += count;
    if (from >= lines)
      break;
    StartPageForRows();
  }
}

int TGDIPages::RowsLimitPx() const { return m_device.PageHeightPx - m_margins.bottom - m_footerGap; }

void TGDIPages::StartPageForRows() {
  OpenNewPage();
  EnsureHeaderDrawn();
  m_rowsTop = m_y;
}

// Lines first..first + count - 1 of a row: the cells on one line only are drawn with the first.
void TGDIPages::DrawRowLines(const TColumnRow& row, int first, int count) {
  Canvas& canvas = PageCanvas();
  const std::size_t last = row.Texts.size() - 1;
  const int rowTop = m_y;
  const int rowBottom = rowTop + row.LineHeight * count;
  const int rowRight = m_columns[last].Right;
  const bool hasBackground = row.Background != clNone;
  if (hasBackground) {
    canvas.setBrush({BS_SOLID, row.Background});
    canvas.fillRect({m_columns[0].Left, rowTop, rowRight, rowBottom});
    SetClearBrush(); // it stays clear for the rest of the page
    SetFontColor(ContrastTextColor(row.Background));
  }

  for (std::size_t i = 0; i <= last; ++i) {
    const TColRec& col = m_columns[i];
    const std::string& cell = row.Texts[i];
    if (cell.empty() || col.Right <= col.Left || (!row.Wraps[i] && first > 0))
      continue;
    const TFontStyles style = m_font.style;
    if (col.Bold)
      SetFontStyle(style | fsBold);
    if (row.Wraps[i])
      DrawWrappedCell(col, row.Wrapped[i], first, count, rowTop, rowBottom, row.LineHeight, row.Pad);
    else
      DrawRowCell(col, cell, rowTop, rowBottom, row.Pad);
    if (col.Bold)
      SetFontStyle(style);
  }
  if (first == 0)
    AppendRowText(row.Texts);

  if (hasBackground)
    SetFontColor(clBlack);
  for (int k = 0; k < count; ++k)
    AdvanceLine();
}

// Every cell is clipped to its own column (a currency cell's closing parenthesis may hang
// into the spacing after it), so no text draws over a neighbour. Cells are drawn opaque on
// the brush colour while the page's brush is solid (see Canvas::textRect).
void TGDIPages::DrawWrappedCell(const TColRec& col, const std::vector<std::string>& lines, int first, int count,
                                int rowTop, int rowBottom, int lineHeight, int pad) {
  Canvas& canvas = PageCanvas();
  const auto end = std::min(lines.size(), static_cast<std::size_t>(first + count));
  for (auto k = static_cast<std::size_t>(first); k < end; ++k) {
    const int top = rowTop + lineHeight * static_cast<int>(k - static_cast<std::size_t>(first));
    canvas.textRect({col.Left - pad, top, col.Right, rowBottom}, {col.Left, top}, lines[k]);
  }
}

// The page's text holds a row as its cells separated by tabs.
void TGDIPages::AppendRowText(std::span<const std::string> cells) {
  if (m_countingOnly)
    return;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0)
      m_pageText += '\t';
    m_pageText += cells[i];
  }
  m_pageText += "\r\n";
}

void TGDIPages::DrawRowCell(const TColRec& col, const std::string& cell, int rowTop, int rowBottom, int pad) {
  Canvas& canvas = PageCanvas();
  std::string parenthesised; // a negative amount drawn as "(12.5)"
  std::string_view text = cell;
  // A left-aligned cell starts at the column's edge whatever its width.
  int w = col.Align == rcaLeft ? 0 : canvas.textWidth(text);
  int x = col.Left;
  switch (col.Align) {
  case rcaLeft:
    break;
  case rcaRight:
    x = col.Right - w - pad;
    break;
  case rcaCenter:
    x = w > col.Right - col.Left ? col.Right - w - pad : col.Left + ((col.Right - col.Left - w) >> 1);
    break;
  case rcaCurrency:
    if (m_negsToParentheses) {
      parenthesised = NegativeToParentheses(cell);
      text = parenthesised;
      w = canvas.textWidth(text);
    }
    // A closing parenthesis hangs into the spacing, so that amounts line up by their digits.
    x = !cell.empty() && cell.back() == ')' ? col.Right - w + pad - 1 : col.Right - w - pad;
    break;
  }
  const int clipLeft = std::max(x, col.Left) - pad;
  const int clipRight = col.Align == rcaCurrency ? col.Right + pad : col.Right;
  canvas.textRect({clipLeft, rowTop, clipRight, rowBottom}, {x, rowTop}, text);
}

void TGDIPages::DrawDelimitedRow(std::span<const std::string> cells, TColor background) {
  std::vector<std::string> row(m_columns.size());
  for (std::size_t i = 0; i < row.size() && i < cells.size(); ++i)
    row[i] = cells[i];
  DrawTextAcrossColumns(row, background);
}

void TGDIPages::DrawDelimitedRow(std::string_view text, TColor background) {
  const std::vector<std::string> cells = SplitDelimitedRow(text);
  DrawDelimitedRow(std::span<const std::string>(cells), background);
}

} // namespace foliant
