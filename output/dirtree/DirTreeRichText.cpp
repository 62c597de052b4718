/*
 * Builds the rich-text form of the tree's lines with one format reused line by line: the heading
 * bold and underlined, folders bold, files plain.
 */
#include "output/dirtree/DirTreeRichText.h"

#include "output/dirtree/DirTreeLines.h"

namespace foliant {

TRichTextDocument DirTreeToRichText(const TDirTreeText& text, const std::function<void(std::int64_t lines)>& linesMade) {
  TRichTextFormat format;
  format.FontName = kDirTreeFontName;
  format.Size = kDirTreeFontSize;
  TRichTextDocument document;
  document.DefaultFormat = format;
  ForEachDirTreeLine(
      text, ControlChars::MarkAll,
      [&](std::string_view line, TDirTreeLineStyle style) {
        // Both flags are set on every line because the format carries over from the line before.
        format.Bold = style != TDirTreeLineStyle::File;
        format.Underline = style == TDirTreeLineStyle::Heading;
        document.AddLine(line, format);
      },
      linesMade);
  return document;
}

} // namespace foliant
