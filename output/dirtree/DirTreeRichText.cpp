#include "output/dirtree/DirTreeRichText.h"

#include "output/dirtree/DirTreeLines.h"

namespace foliant {

TRichTextDocument DirTreeToRichText(const TDirTreeText& text, const std::function<void(std::int64_t lines)>& linesMade) {
  constexpr std::int64_t kLinesPerReport = 4096;
  std::int64_t made = 0;
  TRichTextFormat format;
  format.FontName = kDirTreeFontName;
  format.Size = kDirTreeFontSize;
  TRichTextDocument document;
  document.DefaultFormat = format;
  ForEachDirTreeLine(text, [&](std::string_view line, TDirTreeLineStyle style) {
    format.Bold = style != TDirTreeLineStyle::File;
    format.Underline = style == TDirTreeLineStyle::Heading;
    document.AddLine(line, format);
    if (linesMade && ++made % kLinesPerReport == 0)
      linesMade(made);
  });
  return document;
}

} // namespace foliant
