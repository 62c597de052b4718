/*
 * Turns a SummaryDocument into a QTextEdit's rich text and scales its text size. RenderSummary
 * forces a white base with black text, clears the view and writes each SummaryLine as one block
 * inside a single edit block. Each block gets the line's own format first, then its samples, then
 * its link merged on top. The document's ranges are UTF-8 byte offsets, so each one is converted
 * to a character position within the block. SetSummaryZoom keeps the view's original point size in
 * a dynamic property, so repeated zooms scale from it rather than from the last result.
 */
#include "settings/SummaryRenderer.h"

#include "settings/SummaryDocument.h"
#include "settings/TColorButton.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace foliant {
namespace {

constexpr const char* kBaseSizeProperty = "summaryBasePointSize";

// The length is clamped to the text, so an offset past the end reads the whole string.
QString fromUtf8(const std::string& text, std::size_t length) {
  return QString::fromUtf8(text.data(), static_cast<int>(std::min(length, text.size())));
}

// The characters of a line's text before a byte offset.
int characterOffset(const std::string& text, std::size_t bytes) { return static_cast<int>(fromUtf8(text, bytes).size()); }

QTextCharFormat lineFormat(const SummaryLine& line) {
  QTextCharFormat format;
  format.setFontUnderline(line.style != SummaryStyle::Regular);
  format.setFontWeight(line.style == SummaryStyle::BoldUnderline ? QFont::Bold : QFont::Normal);
  // A line without a font colour is written black, matching the palette that RenderSummary sets.
  format.setForeground(TColorButton::toQColor(line.fontColor.value_or(clBlack)));
  if (line.background)
    format.setBackground(TColorButton::toQColor(*line.background));
  return format;
}

void formatRange(QTextCursor& cursor, int blockStart, const std::string& text, const SummaryRange& range,
                 const QTextCharFormat& format) {
  // Byte offsets become character offsets. For example, in "Café Red" the "é" takes 2 bytes, so
  // "Red" at byte 6 starts at character 5.
  cursor.setPosition(blockStart + characterOffset(text, range.start));
  cursor.setPosition(blockStart + characterOffset(text, range.start + range.length), QTextCursor::KeepAnchor);
  cursor.mergeCharFormat(format);
}

void renderLine(QTextCursor& cursor, const SummaryLine& line, bool first) {
  if (!first)
    cursor.insertBlock();
  // The block's start is read before inserting, so the range offsets count from the start of this
  // line.
  const int blockStart = cursor.block().position();
  cursor.insertText(fromUtf8(line.text, line.text.size()), lineFormat(line));
  for (const SummarySample& sample : line.samples) {
    QTextCharFormat format;
    format.setForeground(TColorButton::toQColor(sample.fontColor));
    format.setBackground(TColorButton::toQColor(sample.background));
    formatRange(cursor, blockStart, line.text, sample.range, format);
  }
  if (line.link) {
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(QString::fromStdString(line.link->url));
    format.setFontUnderline(true);
    format.setForeground(TColorButton::toQColor(clBlue));
    formatRange(cursor, blockStart, line.text, line.link->range, format);
  }
  // Formatting left the cursor inside the line, so it moves back to the end for the next block.
  cursor.movePosition(QTextCursor::End);
}

} // namespace

void RenderSummary(QTextEdit& view, const SummaryDocument& document) {
  // The colours of the summary are chosen for a white page, whatever the desktop's theme.
  QPalette palette = view.palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  view.setPalette(palette);
  view.clear();
  QTextCursor cursor(view.document());
  // One edit block makes the whole rebuild a single undo step and a single layout update.
  cursor.beginEditBlock();
  bool first = true;
  for (const SummaryLine& line : document.lines()) {
    renderLine(cursor, line, first);
    first = false;
  }
  cursor.endEditBlock();
  // Leaves the view scrolled to the top.
  view.moveCursor(QTextCursor::Start);
}

void SetSummaryZoom(QTextEdit& view, int percent) {
  QVariant base = view.property(kBaseSizeProperty);
  // The first call records the widget font's size, and later calls reuse it.
  if (!base.isValid()) {
    base = view.font().pointSizeF();
    view.setProperty(kBaseSizeProperty, base);
  }
  QFont font = view.document()->defaultFont();
  // For example, a base of 9 pt at 150 percent gives 13.5 pt; values outside 10 to 200 are clamped
  // first.
  font.setPointSizeF(base.toDouble() * std::clamp(percent, 10, 200) / 100.0);
  view.document()->setDefaultFont(font);
}

} // namespace foliant
