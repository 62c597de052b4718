#include "output/dirtree/DirTreeRtf.h"

#include "output/dirtree/DirTreeLines.h"
#include "rtf/TRTFEngine.h"

#include <memory>

namespace foliant {
namespace {

std::unique_ptr<TRTFEngine> BuildRtf(const TDirTreeText& text, const TDirTreeLinesDone& linesDone = {}) {
  auto rtf = std::make_unique<TRTFEngine>();
  const FontSpec font = DirTreeFont();
  rtf->SetFont(font);
  rtf->SetColor(font.color);
  rtf->SetFontSize(kDirTreeFontSize * 2);
  // Tabs and line breaks of names become \tab and \line (see RTFText.h).
  ForEachDirTreeLine(text, ControlChars::KeepAll, [&](std::string_view line, TDirTreeLineStyle style) {
    // The writer writes every switch it is given: only changes are passed on.
    const bool bold = style != TDirTreeLineStyle::File;
    if (bold != rtf->Bold())
      rtf->SetBold(bold);
    const bool underline = style == TDirTreeLineStyle::Heading;
    if (underline)
      rtf->SetUnderline(true);
    rtf->AddText(line);
    // The underline ends with the heading's text, before its paragraph mark.
    if (underline)
      rtf->SetUnderline(false);
    rtf->NewParagraph();
  }, linesDone);
  // The totals, bold after an empty line, as the report pages end.
  if (!text.empty()) {
    rtf->NewParagraph();
    if (!rtf->Bold())
      rtf->SetBold(true);
    rtf->AddText(DirTreeSummaryText(text.folders, text.files));
    rtf->NewParagraph();
  }
  return rtf;
}

} // namespace

std::string DirTreeToRtf(const TDirTreeText& text, const TDirTreeLinesDone& linesDone) {
  return BuildRtf(text, linesDone)->GetDocument();
}

void SaveDirTreeRtf(const std::filesystem::path& file, const TDirTreeText& text, const TDirTreeLinesDone& linesDone) {
  BuildRtf(text, linesDone)->SaveToFile(file);
}

} // namespace foliant
