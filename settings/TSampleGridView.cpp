/*
 * Paints the settings dialog's sample from a TCellGrid that it only reads: each paint asks the
 * grid for its column order, each cell's look and text, so the widget keeps no state beyond the
 * grid reference. Row height comes from the taller of the grid's two fonts, and sizeHint uses the
 * same height so the widget asks for room for every row.
 */
#include "settings/TSampleGridView.h"

#include "gridout/TCellGrid.h"
#include "settings/TColorButton.h"

#include <QPainter>

#include <algorithm>

namespace foliant {
namespace {

// The point size is clamped to at least 1, so a spec with size 0 or below gives a 1-point font
// rather than an invalid size.
QFont toQFont(const FontSpec& fontSpec) {
  QFont font(QString::fromStdString(fontSpec.name));
  font.setPointSize(std::max(1, fontSpec.size));
  font.setBold(fontSpec.bold());
  font.setItalic(fontSpec.italic());
  font.setUnderline(fontSpec.underline());
  font.setStrikeOut(fontSpec.strikeOut());
  return font;
}

} // namespace

TSampleGridView::TSampleGridView(const TCellGrid& grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
  setMinimumSize(240, 100);
}

// Both fonts are measured because a row may hold fixed or ordinary cells; 6 pixels of padding are
// added, so fonts 14 and 16 pixels high give 22-pixel rows.
int TSampleGridView::rowHeight() const {
  const int fixed = QFontMetrics(toQFont(m_grid.FixedFont())).height();
  const int cells = QFontMetrics(toQFont(m_grid.Font())).height();
  return std::max(fixed, cells) + 6;
}

// At least one row is reserved even for an empty grid; 3 rows of 22 pixels give a hint of 300 by
// 68.
QSize TSampleGridView::sizeHint() const { return {300, rowHeight() * std::max(1, m_grid.RowCount()) + 2}; }

void TSampleGridView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const int cols = m_grid.ColCount();
  // With no columns there is nothing to divide the width by, so only the background is painted.
  if (cols <= 0)
    return;
  const int height = rowHeight();
  // Columns share the width equally after one pixel is held back: 301 pixels over 3 columns give
  // 100 each, and any remainder stays blank.
  const int width = (this->width() - 1) / cols;
  const int lineWidth = m_grid.GridLineWidth();
  for (int row = 0; row < m_grid.RowCount(); ++row) {
    for (int index = 0; index < cols; ++index) {
      // The screen position is mapped to the grid's real column, so text and look come from the
      // column shown at that place.
      const int col = m_grid.RealColIndex(index);
      const QRect cell(index * width, row * height, width, height);
      const TCellAppearance look = m_grid.CellAppearance(col, row);
      // A clNone background is painted as clWindow, so every cell gets filled.
      painter.fillRect(cell, TColorButton::toQColor(look.Background == clNone ? clWindow : look.Background));
      // A cell without a font keeps whatever font and pen the painter last had.
      if (look.Font != nullptr) {
        painter.setFont(toQFont(*look.Font));
        painter.setPen(TColorButton::toQColor(look.Font->color));
      }
      painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       QString::fromUtf8(m_grid.Cells(col, row)));
      // A grid line width of 0 draws no outline.
      if (lineWidth > 0) {
        painter.setPen(QPen(TColorButton::toQColor(m_grid.GridLineColor()), lineWidth));
        painter.drawRect(cell);
      }
    }
  }
}

} // namespace foliant
