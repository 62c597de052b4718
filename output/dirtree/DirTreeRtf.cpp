#include "output/dirtree/DirTreeRtf.h"

#include "output/dirtree/DirTreeLines.h"
#include "report/TextIndent.h"
#include "rtf/TRTFEngine.h"
#include "rtf/TRTFPage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace foliant {
namespace {

// A blank of the tree's font (Arial, 10 pt: 569/2048 of the size) in twips.
constexpr double kBlankTwips = 569.0 / 2048 * kDirTreeFontSize * 20;

// A line's blanks become its paragraph's left indent (a paragraph keeps the one before it, so
// only changes are written): a name too long for its line goes on under itself, and however
// deep, an entry starts right of its parent (IndentOnLine). As blanks the indent was as wide
// as the reader's blank, and deep down it filled lines of its own, the entry starting at the
// margin.
std::string_view IndentParagraph(TRTFEngine& rtf, std::string_view line, std::string& lastIndent) {
  const std::size_t blanks = std::min(line.find_first_not_of(' '), line.size());
  const double width = TRTFPage{}.TextWidth(); // readers' default page: no page is set
  std::string indent = "\\fi0\\li" + std::to_string(std::lround(IndentOnLine(static_cast<double>(blanks) * kBlankTwips, width)));
  if (indent != lastIndent) {
    rtf.AddText(indent, TRTFEngine::kParagraphFormat);
    lastIndent = std::move(indent);
  }
  return line.substr(blanks);
}

std::unique_ptr<TRTFEngine> BuildRtf(const TDirTreeText& text, const TDirTreeLinesDone& linesDone = {}) {
  auto rtf = std::make_unique<TRTFEngine>();
  const FontSpec font = DirTreeFont();
  rtf->SetFont(font);
  rtf->SetColor(font.color);
  rtf->SetFontSize(kDirTreeFontSize * 2);
  // Tabs and line breaks of names become \tab and \line (see RTFText.h).
  std::string lastIndent = "\\fi0\\li0";
  ForEachDirTreeLine(text, ControlChars::KeepAll, [&](std::string_view line, TDirTreeLineStyle style) {
    // The writer writes every switch it is given: only changes are passed on.
    const bool bold = style != TDirTreeLineStyle::File;
    if (bold != rtf->Bold())
      rtf->SetBold(bold);
    const bool underline = style == TDirTreeLineStyle::Heading;
    if (underline)
      rtf->SetUnderline(true);
    rtf->AddText(IndentParagraph(*rtf, line, lastIndent));
    // The underline ends with the heading's text, before its paragraph mark.
    if (underline)
      rtf->SetUnderline(false);
    rtf->NewParagraph();
  }, linesDone);
  // The totals, bold after an empty line, as the report pages end.
  if (!text.empty()) {
    if (lastIndent != "\\fi0\\li0")
      rtf->AddText("\\fi0\\li0", TRTFEngine::kParagraphFormat);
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
