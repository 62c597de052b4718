#pragma once
// The character formats of the Dir Tree's rich edit: the heading bold and underlined, folder
// lines bold, file lines plain. Given line by line while the text is laid out, so that a
// text of 10^5 lines is set in one piece instead of one insertion per line.

#include "output/dirtree/DirTreeLines.h"

#include <QSyntaxHighlighter>

#include <vector>

namespace foliant {

class TDirTreeLineFormats final : public QSyntaxHighlighter {
  Q_OBJECT
public:
  explicit TDirTreeLineFormats(QTextDocument* document);

  // The style of each line (block) of the text that is set next.
  void setStyles(std::vector<TDirTreeLineStyle> styles) { m_styles = std::move(styles); }
  [[nodiscard]] TDirTreeLineStyle styleOf(int line) const;

protected:
  void highlightBlock(const QString& text) override;

private:
  std::vector<TDirTreeLineStyle> m_styles;
  QTextCharFormat m_heading;
  QTextCharFormat m_folder;
};

} // namespace foliant
