#include "output/dirtree/DirTreeRichText.h"

#include "output/dirtree/DirTreeLines.h"

namespace foliant {

TRichTextDocument DirTreeToRichText(const TDirTreeText& text) {
  TRichTextFormat format;
  format.FontName = kDirTreeFontName;
  format.Size = kDirTreeFontSize;
  TRichTextDocument document;
  document.DefaultFormat = format;
  ForEachDirTreeLine(text, [&](std::string_view line, TDirTreeLineStyle style) {
    format.Bold = style != TDirTreeLineStyle::File;
    format.Underline = style == TDirTreeLineStyle::Heading;
    document.AddLine(line, format);
  });
  return document;
}

} // namespace foliant
