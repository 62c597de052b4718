/*
 * Applies a style chosen for each line ahead of time, looked up by block number as the highlighter
 * lays out each block. This lets one insertion of many lines still get per-line formats.
 */
#include "app/dirtree/TDirTreeLineFormats.h"

#include <QTextBlock>

namespace foliant {

TDirTreeLineFormats::TDirTreeLineFormats(QTextDocument* document) : QSyntaxHighlighter(document) {
  m_heading.setFontWeight(QFont::Bold);
  m_heading.setFontUnderline(true);
  m_folder.setFontWeight(QFont::Bold);
}

// A negative line number, or one past the end of the styles, counts as a file line and stays
// plain.
TDirTreeLineStyle TDirTreeLineFormats::styleOf(int line) const {
  return line >= 0 && static_cast<std::size_t>(line) < m_styles.size() ? m_styles[static_cast<std::size_t>(line)]
                                                                       : TDirTreeLineStyle::File;
}

void TDirTreeLineFormats::highlightBlock(const QString& text) {
  switch (styleOf(currentBlock().blockNumber())) {
  case TDirTreeLineStyle::Heading:
    setFormat(0, static_cast<int>(text.size()), m_heading);
    break;
  case TDirTreeLineStyle::Folder:
    setFormat(0, static_cast<int>(text.size()), m_folder);
    break;
  case TDirTreeLineStyle::File:
    break;
  }
}

} // namespace foliant
